/*
 * Fades the overlay by driving the alpha of a canvas group on content. The static calls forward to
 * the current instance and do nothing without one; FadeIn and FadeOut each start a Fade routine,
 * which StopFades can cut short. The group is temporary: a completed fade-in destroys it, and
 * GroupOf adds a new one when it is next needed.
 */
#include "shell/flow/IngameHUD.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/flow/GameManager.h"

using engine::CanvasGroup;
using engine::Ref;
using engine::Routine;
using engine::Wait;

namespace {
CanvasGroup* GroupOf(engine::GameObject* object) {
    CanvasGroup* group = object->GetComponent<CanvasGroup>();
    return group ? group : object->AddComponent<CanvasGroup>();
}
}  // namespace

engine::Event<float>& IngameHUD::OnSpeedChange() {
    static engine::Event<float> event;
    return event;
}

void IngameHUD::Awake() { instance.Set(this); }

void IngameHUD::OnDestroy() { instance.Release(this); }

void IngameHUD::OnEnable() {
    if (!content) return;
    CanvasGroup* group = GroupOf(content);
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);
}

void IngameHUD::Show() {
    if (instance) instance->FadeIn();
}

void IngameHUD::Hide() {
    if (instance) instance->FadeOut();
}

void IngameHUD::FadeIn() {
    if (!content) return;
    content->SetActive(true);
    StartRoutine(Fade(0, 1, fadeInSpeed));
}

void IngameHUD::FadeOut() {
    if (content) StartRoutine(Fade(1, 0, fadeOutSpeed));
}

void IngameHUD::StopFades() { StopAllRoutines(); }

void IngameHUD::ShowHomeButton(bool show) {
    if (IngameHUD* hud = instance.get(); hud && hud->homeButton) hud->homeButton->SetActive(show);
}

void IngameHUD::OnGameEnd() {
    if (instance) instance->StopFades();
}

void IngameHUD::GoToMainMenu() { GameManager::EndGame(); }

Routine IngameHUD::Fade(float start, float target, float speed) {
    Ref<engine::GameObject> group = content;
    Ref<CanvasGroup> canvasGroup = GroupOf(content);
    float progress = 0;
    do {
        // Progress moves before the first wait, so the first alpha set is already one step in. At
        // speed 3 with frames of 0.1 s it runs 0.3, 0.6, 0.9, 1.2; the clamp turns the last into
        // 1, so a fade-out ends at exactly 0.
        progress += speed * engine::Time::deltaTime();
        canvasGroup->SetAlpha(start + std::clamp(progress, 0.0f, 1.0f) * (target - start));
        co_await Wait::EndOfFrame();
        // Either object may have been destroyed during the wait.
        if (!canvasGroup || !group) co_return;
    } while (progress < 1);

    canvasGroup->SetBlocksRaycasts(true);
    if (target > 0)
        // Fully visible: nothing left to fade, and the buttons take touches as usual.
        engine::DestroyImmediate(canvasGroup.get());
    else
        group->SetActive(false);
}

void IngameHUD::DumpState(nlohmann::json& out) const {
    out["visible"] = content && content->activeSelf();
    // After a completed fade-in there is no group, so alpha is left out.
    if (content)
        if (const CanvasGroup* g = content->GetComponent<CanvasGroup>()) out["alpha"] = g->alpha();
}
