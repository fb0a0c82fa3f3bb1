/*
 * Drives one dancer by playing named states on several animators at once. Awake sorts the child
 * animators into lists, and the three move methods build state names from the objects' names and
 * send them to those lists. isPlayingFeet and lastArmsAnimation decide how feet and arms combine:
 * while the feet dance, an arms move goes to the arms animator alone; otherwise it also involves
 * the root and the swaying parts. PlayMoveHipAnimation clears both.
 */
#include "minigames/disco/DiscoCharacter.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

using namespace engine;

void DiscoCharacter::Awake() {
    CharacterNormal::Awake();
    rootAnimator = GetComponent<engine::Animator>();
    allAnimators.clear();
    feetRelatedAnimators.clear();
    armsAnimator = nullptr;
    for (engine::Animator* animator : gameObject()->GetComponentsInChildren<engine::Animator>(false)) {
        // The root is kept out of the lists because its states carry no part prefix ("MoveHip",
        // "Idle").
        if (animator == rootAnimator.get()) continue;
        allAnimators.emplace_back(animator);
        const bool arms = animator->gameObject()->name().find("Arms") != std::string::npos;
        if (!arms)
            feetRelatedAnimators.emplace_back(animator);
        else if (!armsAnimator)
            armsAnimator = animator;
    }
    // Arms moves have nowhere to go without one; the dancer still sways with its other parts.
    if (!armsAnimator) Log::Error("Dancer has no arms animator: " + gameObject()->name());
}

void DiscoCharacter::Play(engine::Animator* animator, const std::string& state) {
    if (animator) animator->Play(state, 0, 0);
}

void DiscoCharacter::PlayMoveHipAnimation() {
    isPlayingFeet = false;
    lastArmsAnimation.reset();
    for (auto& animator : allAnimators)
        if (animator) Play(animator.get(), fmt::format("{0}_MoveHip", animator->gameObject()->name()));
    Play(rootAnimator.get(), "MoveHip");
}

void DiscoCharacter::PlayFeetAnimation(EAnimation move) {
    // Read before the flag is set below: only the change from hips to feet puts the root to Idle
    // and restarts the arms.
    const bool wasPlayingFeet = isPlayingFeet;
    bool hadArms = false;
    if (!wasPlayingFeet) {
        Play(rootAnimator.get(), "Idle");
        hadArms = lastArmsAnimation.has_value();
    }
    const std::string moveName = EnumEx::ToString(move);
    for (auto& animator : feetRelatedAnimators)
        if (animator) Play(animator.get(), fmt::format("{0}_{1}", animator->gameObject()->name(), moveName));
    isPlayingFeet = true;
    // During the hip sway the arms played "ArmsHip_Move2" while "Arms_Move2" was remembered; now
    // that the feet dance, the remembered state takes over.
    if (!wasPlayingFeet && hadArms) Play(armsAnimator.get(), *lastArmsAnimation);
}

void DiscoCharacter::PlayArmsAnimation(EAnimation move) {
    const std::string moveName = EnumEx::ToString(move);
    const std::string name = fmt::format("Arms_{0}", moveName);
    lastArmsAnimation = name;
    if (isPlayingFeet) {
        Play(armsAnimator.get(), name);
        return;
    }
    // The arms animator is in this list too, so its own state has to be played after the loop or
    // the sway would replace it.
    for (auto& animator : allAnimators)
        if (animator) Play(animator.get(), fmt::format("{0}_MoveHip", animator->gameObject()->name()));
    Play(armsAnimator.get(), fmt::format("ArmsHip_{0}", moveName));
    Play(rootAnimator.get(), name);
}

void DiscoCharacter::SetSpeed(float value) {
    speed = value;
    for (auto& animator : allAnimators)
        if (animator) animator->speed = value;
    if (rootAnimator) rootAnimator->speed = value;
}

Routine DiscoCharacter::HeadRoutine() {
    float t = 0;
    const float amplitude = headMovement.Random();
    while (true) {
        if (headTransform) headTransform->SetLocalPosition({0, std::cos(t) * amplitude, 0});
        // The phase is summed frame by frame, so a new speed changes the rate of the bob without
        // making the head jump.
        t += Time::deltaTime() * speed * headeMovementSpeed;
        co_await Wait::EndOfFrame();
    }
}

void DiscoCharacter::DumpState(nlohmann::json& out) const {
    CharacterNormal::DumpState(out);
    out["isPlayingFeet"] = isPlayingFeet;
    out["lastArmsAnimation"] = lastArmsAnimation ? nlohmann::json(*lastArmsAnimation) : nlohmann::json();
    out["speed"] = speed;
}
