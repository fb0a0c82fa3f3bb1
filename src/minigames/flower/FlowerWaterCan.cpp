#include "minigames/flower/FlowerWaterCan.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

using namespace engine;

float FlowerWaterCan::TiltAt(float worldX) {
    if (worldX > kUprightX) return 0;
    return std::clamp((kUprightX - worldX) * 0.75f, 0.0f, 1.0f);
}

bool FlowerWaterCan::Show() {
    if (isShown_) return false;
    if (!startPosition) startPosition = transform()->localPosition();
    if (sourceNode) {
        showTween_.Kill();
        showTween_ = tween::Move(transform(), sourceNode->position(), showDuration)->SetEase(easeType);
    }
    isShown_ = true;
    return true;
}

void FlowerWaterCan::Hide() {
    if (!isShown_) return;
    ToggleEffect(false);
    showTween_.Kill();
    returnPoint = startPosition;
    Return(false);
    isShown_ = false;
}

void FlowerWaterCan::ToggleEffect(bool play) {
    isPouring_ = play;
    if (play) {
        if (effect) effect->Play();
        if (audioWatering) audioWatering->Play();
    } else {
        if (effect) effect->Stop();
        if (audioWatering) audioWatering->Stop();
    }
}

void FlowerWaterCan::Start() {
    Draggable<FlowerWaterCan>::Start();
    if (effect) effect->Stop();
}

void FlowerWaterCan::OnDestroy() {
    showTween_.Kill();
    Draggable<FlowerWaterCan>::OnDestroy();
}

bool FlowerWaterCan::Select() {
    // A can still sliding in is taken where it is; released, it goes to its show place (Drop).
    showTween_.Kill();
    if (audioPickup) audioPickup->Play();
    return Draggable<FlowerWaterCan>::Select();
}

bool FlowerWaterCan::Refresh() {
    const float t = TiltAt(transform()->position().x);
    transform()->SetLocalEulerAngles({0, 0, t * maxAngle});
    if (!isPouring_ && t >= kStartPouring)
        ToggleEffect(true);
    else if (isPouring_ && t < kStopPouring)
        ToggleEffect(false);
    if (isPouring_ && effect) {
        const float k = std::clamp((t - kStartPouring) * 1.667f, 0.0f, 1.0f);
        effect->emission.rateOverTime = emmisionRateRange.x + (emmisionRateRange.y - emmisionRateRange.x) * k;
    }
    return true;
}

bool FlowerWaterCan::Drop() {
    ToggleEffect(false);
    // A shown can lives at its show place: one grabbed while still sliding in goes there too,
    // not back to the spot where the slide was cut short (which may be off screen).
    if (isShown_ && sourceNode) {
        Transform* parent = transform()->parent();
        returnPoint = parent ? parent->InverseTransformPoint(sourceNode->position()) : sourceNode->position();
    }
    return true;
}

void FlowerWaterCan::DumpState(nlohmann::json& out) const {
    Draggable<FlowerWaterCan>::DumpState(out);
    out["isShown"] = isShown_;
    out["isPouring"] = isPouring_;
}
