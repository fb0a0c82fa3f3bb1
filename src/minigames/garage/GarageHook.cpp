/*
 * Moves the crane hook vertically and reports taps on it. The timed MoveDown and MoveUp overloads
 * reduce their goal to a signed distance and pass it to StartMove, which replaces any running move
 * with a new MoveRoutine. Heights for going up are measured from startPosition, so that must be
 * set before them. A move that gets replaced never calls its onDone.
 */
#include "minigames/garage/GarageHook.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"

using namespace engine;

// Listeners, the running move and the swing stay with the source; the copy starts at rest.
GarageHook::GarageHook(const GarageHook& other)
    : InputObject(other),
      anchor(other.anchor),
      frontHook(other.frontHook),
      speedEmpty(other.speedEmpty),
      speedWeight(other.speedWeight),
      typeUp(other.typeUp),
      typeDown(other.typeDown),
      audioLoop(other.audioLoop),
      audioAttach(other.audioAttach),
      audioDettach(other.audioDettach),
      audioTap(other.audioTap),
      swingTarget(other.swingTarget),
      startPosition(other.startPosition) {}

void GarageHook::OnSelect() {
    if (audioTap) audioTap->Play();
    if (swingTarget) {
        // Quick taps would otherwise start a punch from a tilted pose and leave the hook hanging
        // askew.
        swing_.Kill();
        swingTarget->SetLocalRotation(Quaternion::identity());
        swing_ = tween::PunchRotation(swingTarget.get(), {0, 0, 12}, 0.5f, 6, 0.5f);
    }
    OnTapped.Raise();
}

void GarageHook::OnDestroy() { swing_.Kill(); }

void GarageHook::MoveDown(Transform* target, float additional, bool isEmpty, float delay, std::function<void()> onDone) {
    const float anchorY = anchor ? anchor->transform()->position().y : transform()->position().y;
    const float targetY = target ? target->position().y : anchorY;
    // With the anchor at y 6, the target at y 1 and additional 0.5, the hook travels 5.5 down.
    // Without a target only additional counts.
    MoveDown(std::abs(targetY - anchorY) + additional, isEmpty, delay, std::move(onDone));
}

void GarageHook::MoveDown(float distance, bool isEmpty, float delay, std::function<void()> onDone) {
    StartMove(-distance, isEmpty, delay, typeDown, std::move(onDone));
}

void GarageHook::MoveUp(float additional, bool isEmpty, float delay, std::function<void()> onDone) {
    // Measured from the current height, so it also works from a half-finished move: start 8, hook
    // at 2.5 and additional -5 give a rise of 0.5.
    StartMove(startPosition.y - transform()->position().y + additional, isEmpty, delay, typeUp, std::move(onDone));
}

void GarageHook::MoveUp(bool isEmpty, bool outsideScreen, float delay, std::function<void()> onDone) {
    MoveUp(outsideScreen ? 0.0f : -5.0f, isEmpty, delay, std::move(onDone));
}

void GarageHook::MoveUpInstant(float additional) {
    StopRoutine(move_);
    // The stopped routine can't reach its own ending, so its flag and motor sound are cleared
    // here.
    isMoving = false;
    if (audioLoop) audioLoop->Stop();
    transform()->SetPosition(startPosition + Vector3{0, additional, 0});
}

void GarageHook::ShowFrontHook(bool show) {
    if (frontHook) frontHook->SetActive(show);
}

void GarageHook::AudioPlayHookInteraction(bool attached) {
    AudioSource* source = attached ? audioAttach.get() : audioDettach.get();
    if (source) source->Play();
}

void GarageHook::StartMove(float distance, bool isEmpty, float delay, Ease curve, std::function<void()> onDone) {
    StopRoutine(move_);
    move_ = StartRoutine(MoveRoutine(distance, isEmpty, delay, curve, std::move(onDone)));
}

Routine GarageHook::MoveRoutine(float distance, bool isEmpty, float delay, Ease curve, std::function<void()> onDone) {
    if (isEmpty) ShowFrontHook(false);
    // Set before the delay, so a waiting hook already counts as moving.
    isMoving = true;
    if (delay > 0) co_await Wait::Seconds(delay);
    if (audioLoop) {
        audioLoop->volume = 1;
        audioLoop->Play();
    }
    const float speed = isEmpty ? speedEmpty : speedWeight;
    // 5.5 units at speed 5 take 1.1 seconds. A zero speed or distance gives 0, which skips the
    // loop and jumps straight to the end.
    const float duration = speed > 0 ? std::abs(distance) / speed : 0;
    const Vector3 start = transform()->position();
    const Vector3 end = start + Vector3{0, distance, 0};
    float elapsed = 0;
    while (elapsed <= duration && duration > 0) {
        co_await Wait::EndOfFrame();
        const float t = std::clamp(EvaluateEase(curve, elapsed / duration), 0.0f, 1.0f);
        transform()->SetPosition(start + (end - start) * t);
        elapsed += Time::deltaTime();
        const float remaining = duration - elapsed;
        // The volume falls from 1 to 0: with 0.25 seconds remaining it is 0.5.
        if (audioLoop && remaining * 2 <= 1) audioLoop->volume = std::max(0.0f, remaining * 2);
    }
    // The last frame in the loop may fall short of the end, so the exact position is set here.
    transform()->SetPosition(end);
    if (audioLoop) audioLoop->Stop();
    isMoving = false;
    // The callback may start the next move; this routine must not be the one it stops.
    move_ = {};
    if (onDone) onDone();
}

void GarageHook::DumpState(nlohmann::json& out) const {
    InputObject::DumpState(out);
    out["isMoving"] = isMoving;
    out["startY"] = startPosition.y;
}
