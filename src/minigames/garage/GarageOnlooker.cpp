/*
 * Turns work into reactions: StepAdmire counts a drawn amount down and, at zero, plays the voice
 * and one numbered animation, then draws the next amount.
 */
#include "minigames/garage/GarageOnlooker.h"

#include <fmt/format.h>

void GarageOnlooker::Setup(engine::Ref<CharacterAnimator> animator, engine::Ref<AudioGroupPlayer> voice,
                           const FloatRange* timeRange) {
    animator_ = std::move(animator);
    voice_ = std::move(voice);
    timeRange_ = timeRange;
    admireIntQueue_.SetupFrom({0, 1, 2});
    ResetAdmire();
}

void GarageOnlooker::ResetAdmire() { nextAdmireTimer_ = timeRange_ ? timeRange_->Random() : 1; }

void GarageOnlooker::StepAdmire(float step) {
    nextAdmireTimer_ -= step;
    if (nextAdmireTimer_ > 0) return;
    if (voice_) voice_->Play();
    if (animator_) animator_->PlayAnimation(fmt::format("React{0}", admireIntQueue_.Fetch(true)), 1);
    // The overshoot is dropped: 0.1 left and a step of 0.25 still start a full new amount.
    ResetAdmire();
}
