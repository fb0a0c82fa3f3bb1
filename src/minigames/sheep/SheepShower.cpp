/*
 * Switches a shower on and off, moving it and keeping its water and sounds in step. Update watches
 * for taps and for the end of the water sound and hands both to Toggle, which chooses the
 * direction by whether the water is running, starts the move and raises OnStateChange. Switching
 * on goes through WaterRoutine, which holds the water back behind the chain sound. While isMoving_
 * is set, from the call of Toggle until its tween completes, Update ignores taps.
 */
#include "minigames/sheep/SheepShower.h"

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/tween/Tweens.h"

using namespace engine;

namespace {
// A missing source or clip counts as length 0, so WaterRoutine then waits 0 seconds.
float LengthOf(const Ref<AudioSource>& source) { return source && source->clip ? source->clip->length() : 0; }
}  // namespace

bool SheepShower::IsWaterRunning() const { return !waterEffects.empty() && waterEffects.front() && waterEffects.front()->isPlaying(); }

void SheepShower::Update() {
    if (isMoving_) return;
    if (InputManager::TouchUp(gameObject())) {
        Toggle(false);
        return;
    }
    // The water runs for about one play of its sound, then stops by itself.
    if (isOn_ && IsWaterRunning() && audioWater && audioWater->time() >= 0.785f * LengthOf(audioWater)) Toggle(true);
}

void SheepShower::Toggle(bool forcedOff) {
    isMoving_ = true;
    auto* rect = dynamic_cast<RectTransform*>(transform());
    const Vector3 at = rect ? rect->anchoredPosition3D() : transform()->localPosition();
    float targetY = 0;
    bool state;
    if (IsWaterRunning()) {
        isOn_ = false;
        if (audioChain) audioChain->Play();
        for (auto& effect : waterEffects)
            if (effect) effect->Stop();
        targetY = inactivePositionY;
        // A forced stop lets the water sound finish.
        if (!forcedOff && audioWater) audioWater->Stop();
        state = false;
    } else {
        isOn_ = true;
        StartRoutine(WaterRoutine());
        targetY = 0;
        state = true;
    }
    const Vector3 to{at.x, targetY, at.z};
    // The tween may finish after this component is gone, so the callback checks a Ref.
    Ref<SheepShower> self = this;
    Tween* move = rect ? tween::AnchorPos3D(rect, to, moveDuration) : tween::MoveLocal(transform(), to, moveDuration);
    move->SetEase(moveEaseType)->OnComplete([self] {
        if (self) self->isMoving_ = false;
    });
    // Listeners hear this before the move ends and, when switching on, before the water starts.
    OnStateChange.Raise(state);
}

Routine SheepShower::WaterRoutine() {
    if (audioChain) audioChain->Play();
    co_await Wait::Seconds(0.75f * LengthOf(audioChain));
    for (auto& effect : waterEffects)
        if (effect) effect->Play();
    if (audioWater) audioWater->Play();
}

void SheepShower::DumpState(nlohmann::json& out) const {
    out["isOn"] = isOn_;
    out["isMoving"] = isMoving_;
    out["waterRunning"] = IsWaterRunning();
}
