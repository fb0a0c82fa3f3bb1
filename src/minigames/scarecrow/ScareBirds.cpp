/*
 * Plays the two birds' reactions when the controller calls in. The dressing countdown, a tap and
 * the scare all end in PlayReaction, which starts a bird's voice and animation. Awake has to draw
 * the first countdown before any piece is counted; unset animators and voices are skipped.
 */
#include "minigames/scarecrow/ScareBirds.h"

#include <nlohmann/json.hpp>

#include "platform/core/Random.h"

using namespace engine;

void ScareBirds::Awake() { nextAdmireCountdown_ = admireItemRange.Random(); }

void ScareBirds::OnGameStart() {
    for (const auto& bird : {bird1Animator, bird2Animator})
        if (bird) bird->SetEnabled(true);
    if (bird1Animator) bird1Animator->Play("IdleFirst", 0, 0);
    if (bird2Animator) bird2Animator->Play("Idle", 0, 0);
}

void ScareBirds::CountDownAdmire() {
    // Tests the value before the decrement: after drawing 2, the first piece sees 2 and returns,
    // the second sees 1 and brings a reaction.
    const int before = nextAdmireCountdown_--;
    if (before > 1) return;
    const bool bird1Reacted = PlayReaction(true, lastBirdFirstReacted_);
    // Hands the turn over: the flag starts false, so bird 2 reacts, and the result false turns it
    // true for bird 1.
    lastBirdFirstReacted_ = !bird1Reacted;
    nextAdmireCountdown_ = admireItemRange.Random();
}

bool ScareBirds::PlayReaction(bool nextIsIdle, std::optional<bool> playBird1) {
    const bool bird1 = playBird1 ? *playBird1 : Random::Range(0.0f, 1.0f) <= 0.5f;
    const auto& voice = bird1 ? bird1AdmireAudios : bird2AdmireAudios;
    const auto& animator = bird1 ? bird1Animator : bird2Animator;
    if (voice) voice->Play();
    if (animator) animator->Play(nextIsIdle ? "ReactionToIdle" : "Reaction", 0, 0);
    return bird1;
}

bool ScareBirds::OnTap(const GameObject* hit) {
    // Only birds with a collider of their own can be tapped.
    if (!hit) return false;
    if (bird1Animator && hit == bird1Animator->gameObject()) {
        PlayReaction(true, true);
        return true;
    }
    if (bird2Animator && hit == bird2Animator->gameObject()) {
        PlayReaction(true, false);
        return true;
    }
    return false;
}

void ScareBirds::DanceToIdle() {
    for (const auto& bird : {bird1Animator, bird2Animator})
        if (bird) bird->Play("DanceToIdle", 0, 0);
}

void ScareBirds::DumpState(nlohmann::json& out) const {
    out["nextAdmireCountdown"] = nextAdmireCountdown_;
    out["lastBirdFirstReacted"] = lastBirdFirstReacted_;
}
