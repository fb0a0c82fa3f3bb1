/*
 * Grows a flower part by part and later splits its stem into two sprites that show complementary
 * halves. ShowRoutine claims the flower and hands over to ShowBody, which hides the parts, waits
 * and plays the animations in turn, with GrowShowing timing one callback alongside. Cut gives stem
 * and stump the same cutoff height and stores the cut end in cutPoint_, which SetPosition then
 * uses as its offset.
 */
#include "minigames/flower/Flower.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "services/effects/SpriteAppear.h"
#include "utilities/Binder.h"

using namespace engine;
using Pelkin::Core::Binder;

void Flower::Awake() {
    if (mainStem) collider2D_ = mainStem->GetComponent<Collider2D>();
    if (!spline) spline = GetComponentInChildren<BezierSpline>(true);
}

Routine Flower::ShowRoutine(float delay, std::function<void()> onGrowStart, std::function<void()> onGrowingVisibly,
                            std::function<void()> onGrowEnd) {
    // This function is no coroutine itself, so the throw reaches the caller at the call, and the
    // flag is already set before ShowBody's routine is handed back.
    if (isShowing_) throw std::logic_error("Already showing flower!");
    isShowing_ = true;
    return ShowBody(delay, std::move(onGrowStart), std::move(onGrowingVisibly), std::move(onGrowEnd));
}

Routine Flower::ShowBody(float delay, std::function<void()> onGrowStart, std::function<void()> onGrowingVisibly,
                         std::function<void()> onGrowEnd) {
    for (auto& a : animations)
        if (a) a->Begin();
    if (delay > 0) co_await Wait::Seconds(delay);
    if (onGrowStart) onGrowStart();
    if (onGrowingVisibly) StartRoutine(GrowShowing(onGrowingVisibly));
    // Each animation is awaited before the next starts, so parts later in the list stay hidden
    // until the earlier ones are done.
    for (auto& a : animations)
        if (a) co_await a->Play(this);
    // Cleared before the callback, so that onGrowEnd may start another show without hitting the
    // throw.
    isShowing_ = false;
    if (onGrowEnd) onGrowEnd();
}

Routine Flower::GrowShowing(std::function<void()> onGrowingVisibly) {
    float timer = 0;
    while (true) {
        co_await Wait::EndOfFrame();
        // Counts growth time, not game time: at time scale 0.5 the callback comes after one
        // second, and at 0 the count stands still.
        timer += Time::deltaTime() * FlowerAnimation::timeScale();
        if (timer >= 0.5f) break;
    }
    if (onGrowingVisibly) onGrowingVisibly();
}

void Flower::SetPosition(Vector3 position) { transform()->SetPosition(position - cutPoint_); }

GameObject* Flower::Cut(Vector3 position) {
    if (!mainStem) return nullptr;
    std::shared_ptr<Material> source;
    if (Binder::IsBound(typeid(SpriteAppear))) source = Binder::GetInstance<SpriteAppear>()->GetMaterial();
    if (!source) {
        source = Material::Create("Cutoff");
        source->SetFloat("_CutoffHeight", 0);
    }

    GameObject* stump = GameObject::Create("FlowerLeftOver", gameObject()->parent());
    stump->transform()->SetPosition(mainStem->transform()->position());
    stump->transform()->SetRotation(mainStem->transform()->rotation());
    stump->transform()->SetLocalScale(mainStem->transform()->lossyScale());
    auto* stumpRenderer = stump->AddComponent<SpriteRenderer>();
    stumpRenderer->SetSprite(mainStem->sprite());
    stumpRenderer->SetColor(mainStem->color());
    stumpRenderer->SetSortingLayerID(mainStem->sortingLayerID());
    stumpRenderer->SetSortingOrder(mainStem->sortingOrder());
    // Each half needs its own copy, because the keyword differs between them and setting it on the
    // source would change the material for its other users.
    auto lower = source->Copy();
    lower->DisableKeyword("INVERSE");
    stumpRenderer->SetSharedMaterial(lower);
    auto upper = source->Copy();
    upper->EnableKeyword("INVERSE");
    mainStem->SetSharedMaterial(upper);

    Vector3 p = position;
    if (spline) p = spline->FindNearestPoint(position, 100).point;
    p = transform()->InverseTransformPoint(p);
    const float h = 2 * mainStem->bounds().extents.y;
    // The height is limited as a share of the stem. With h = 10 and the default range, a touch at
    // 9.5 gives 0.95, clamped to 0.8, so the cut is at 8. A stem without height cuts at 0 and
    // avoids the division.
    const float cut = h > 0 ? h * std::clamp(p.y / h, cutRange.x, cutRange.y) : 0;
    lower->SetFloat("_CutoffHeight", cut);
    upper->SetFloat("_CutoffHeight", cut);

    Vector3 at = transform()->TransformPoint({p.x, cut, p.z});
    // Clamping may have moved the height away from the touched point, so the spline is asked again
    // for the stem's centre near the final cut.
    if (spline) at = spline->FindNearestPoint(at, 100).point;
    cutPoint_ = transform()->InverseTransformPoint(at);

    for (auto& part : moveAfterCut)
        if (part) part->SetParent(stump->transform(), true);
    return stump;
}

void Flower::MoveToLayer(std::string_view layerName) {
    for (SpriteRenderer* r : gameObject()->GetComponentsInChildren<SpriteRenderer>(true)) r->SetSortingLayerName(layerName);
}

void Flower::DumpState(nlohmann::json& out) const {
    out["isShowing"] = isShowing_;
    out["cutPoint"] = {cutPoint_.x, cutPoint_.y, cutPoint_.z};
}
