/*
 * Turns enum values and state names into hashes and plays them on layer 0 of the one animator
 * found in Awake, which also fills the hash table. Both PlayAnimation forms end in Play, but they
 * differ in what they demand beforehand and in whether the name is remembered. The playing queries
 * read the animator's live state, not the remembered name.
 */
#include "services/characters/CharacterAnimator.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using engine::Animator;

namespace {
// Each character is taken as unsigned because std::tolower is undefined for negative values other
// than EOF.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
}  // namespace

std::shared_ptr<engine::AnimatorController> CharacterAnimator::Moves(const std::string& name, const std::string& idle,
                                                                    const std::string& dance, const std::string& walk,
                                                                    const std::string& special) {
    using engine::AnimationClip;
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = name;
    controller->states.push_back({"Idle", AnimationClip::Load(idle), 1, {}});
    controller->states.push_back({"Dance", AnimationClip::Load(dance), 1, {}});
    controller->states.push_back({"Walk", AnimationClip::Load(walk), 1, {}});
    // Special alone is given a transition, back to Idle; the other three states start with an
    // empty list.
    controller->states.push_back({"Special", AnimationClip::Load(special), 1, {{"Idle", "", {}, 0}}});
    return controller;
}

void CharacterAnimator::Awake() {
    Animator* found = GetComponent<Animator>();
    if (!found) found = GetComponentInChildren<Animator>(false);
    if (!found) {
        // Nothing to drive: the character goes on without one (its start animation is skipped).
        engine::Destroy(this);
        return;
    }
    animator = found;
    // Hashes come from the enum names, so a controller state must be spelled exactly like its
    // value. None gets a hash too, and playing it fails unless the controller has a state of that
    // name.
    for (const auto& entry : EnumNames(EAnimation{})) animations[entry.value] = Animator::StringToHash(entry.name);
}

bool CharacterAnimator::PlayAnimation(EAnimation animation, float speed) {
    if (!animator || !animator->enabled()) return false;
    const std::string label = EnumEx::ToString(animation);
    auto it = animations.find(animation);
    // An unnamed value has no state; Play reports it like any other failure.
    return Play(label, it == animations.end() ? 0 : it->second, speed);
}

bool CharacterAnimator::PlayAnimation(std::string_view animation, float speed) {
    if (!animator) return false;
    const std::string label(animation);
    // The name is stored after success only, so a failed request keeps the earlier one.
    if (!Play(label, Animator::StringToHash(label), speed)) return false;
    currentAnimation_ = label;
    return true;
}

bool CharacterAnimator::Play(const std::string& label, int stateHash, float speed) {
    // The state is checked before anything changes, so a missing one leaves the animator's enabled
    // flag and speed as they were. The exception ends in the catch below and reaches the caller as
    // false.
    try {
        // A state the controller lacks is a fault of the character's setup: say so and report false.
        if (!animator->HasState(0, stateHash)) throw std::invalid_argument("The animator has no state '" + label + "'.");
        animator->SetEnabled(true);
        animator->Play(stateHash, 0, 0.0f);
        animator->speed = speed;
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("Failed to play animation: " + label + "\nError:\n" + e.what());
        return false;
    }
}

void CharacterAnimator::Stop() {
    if (!animator) return;
    animator->speed = 0;
    animator->SetEnabled(false);
}

void CharacterAnimator::SetSpeed(float speed) {
    if (animator) animator->speed = speed;
}

bool CharacterAnimator::IsAnimationPlaying(EAnimation animation) const {
    return IsAnimationPlaying(EnumEx::ToString(animation), false);
}

bool CharacterAnimator::IsAnimationPlaying(std::string_view animationName, bool /*contains*/) const {
    if (!animator) return false;
    engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // A normalised time of 0.5 gives true and 1.2 gives false, even while the state is still the
    // current one.
    return info.IsName(animationName) && info.normalizedTime <= 1;
}

bool CharacterAnimator::IsAnimationPlaying(int animationHash) const {
    if (!animator) return false;
    engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    return info.fullPathHash == animationHash && info.normalizedTime <= 1;
}

float CharacterAnimator::GetAnimationLength(EAnimation animation) const {
    if (!animator || !animator->controller) return -1;
    // Walk becomes "walk" and so matches a clip named "Bear_Walk". The first match in the
    // controller's order wins, and the result is the clip's own length, without regard to the
    // animator's speed.
    const std::string wanted = Lower(EnumEx::ToString(animation));
    for (const auto& clip : animator->controller->clips())
        if (clip && Lower(clip->name).find(wanted) != std::string::npos) return clip->length;
    return -1;
}

void CharacterAnimator::DumpState(nlohmann::json& out) const {
    out["currentAnimation"] = currentAnimation_;
    out["hasAnimator"] = static_cast<bool>(animator);
}
