#include "shell/front/Intro.h"

#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/services/Localization.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "services/audio/AudioManager.h"
#include "shell/front/FrontScreens.h"
#include "shell/world/World.h"

using engine::Wait;

size_t Intro::CharacterCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;  // continuation bytes belong to the letter before
    return count;
}

void Intro::Start() { StartRoutine(StartUp()); }

engine::Routine Intro::StartUp() {
    engine::Time::SetTargetFrameRate(60);
    // The localisation tables are process-wide; nothing is tied to this scene.
    if (label) label->SetText("");
    if (engine::Camera* camera = engine::Camera::main()) camera->SetBackgroundColor(startColor);
    if (backdrop) backdrop->SetAlpha(0);
    if (character) character->StartBlink();
    AudioManager::PlayMusic(AudioManager::EMusic::MainTheme, false, true);

    loadOperation_ = engine::SceneManager::LoadSceneAsync(kNextScene);
    loadOperation_.SetAllowSceneActivation(false);
    // The world's art is rasterised while the greeting plays, not in the frame it comes in.
    World::PrepareArt({FrontScreens::kSkyArt, FrontScreens::kClearSkyArt, FrontScreens::kLogoArt,
                       FrontScreens::kHillsArt, FrontScreens::kHenArt});

    engine::Vector3 endPoint;
    if (content) {
        endPoint = content->position();
        endPoint.y = -endPoint.y;  // it leaves on the side opposite to where it came from
        engine::tween::MoveLocal(content.get(), {0, 0, 0}, duration)->SetEase(easeType);
    }
    co_await Wait::Seconds(duration);

    if (engine::Camera* camera = engine::Camera::main())
        engine::tween::ColorProp(camera, "backgroundColor", endColor, fadeDuration);
    if (backdrop) engine::tween::Float(backdrop.get(), "alpha", 1, fadeDuration);
    const std::string greeting = engine::Localization::GetText(kGreetingKey);
    co_await TextRoutine(greeting, perCharacterDuration * static_cast<float>(CharacterCount(greeting)));

    co_await Wait::Seconds(idleDuration);

    if (character)
        if (CharacterAnimator* animator = character->Animator())
            animator->PlayAnimation(CharacterAnimator::EAnimation::Special, 1);
    co_await Wait::Seconds(0.5f);

    if (label) engine::tween::ColorProp(label.get(), "color", {0, 0, 0, 0}, 0.5f);
    co_await Wait::Seconds(1);

    if (content) engine::tween::Move(content.get(), endPoint, endDuration)->SetEase(endEaseType);
    // The meadow goes down with the panel, leaving the sky the front picture opens in.
    if (meadow) {
        constexpr float kOutOfView = 2100;  // canvas units: below a portrait screen's foot
        engine::tween::MoveLocal(meadow.get(), meadow->localPosition() - engine::Vector3{0, kOutOfView, 0}, endDuration)
            ->SetEase(endEaseType);
    }
    co_await Wait::Seconds(endDuration);

    loadOperation_.SetAllowSceneActivation(true);
    const engine::AsyncOperation load = loadOperation_;
    auto loaded = [load] { return load.isDone(); };  // named: see Routine.h on GCC 12
    co_await Wait::Until(loaded);
    // Shaders need no warming up here: the renderer draws without compiled programs.
}

engine::Routine Intro::TextRoutine(std::string text, float totalTime) {
    if (!label) co_return;
    const size_t length = CharacterCount(text);
    if (length == 0) {
        label->SetText("");
        co_return;
    }
    const float perCharacter = totalTime / static_cast<float>(length);
    size_t shown = 0, end = 0;
    while (shown < length) {
        // Step over one whole letter: its lead byte and its continuation bytes.
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        ++shown;
        label->SetText(text.substr(0, end));
        co_await Wait::Seconds(perCharacter);
    }
}

void Intro::DumpState(nlohmann::json& out) const {
    out["loading"] = loadOperation_.progress();
    if (label) out["text"] = label->text();
}
