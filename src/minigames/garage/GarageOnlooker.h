#pragma once
// GarageOnlooker: the dog that watches the child work. Every piece of work adds to a count (the
// frame time of a paint stroke, a quarter for a tyre or an oiled spin, a tenth for a nut); when a
// drawn amount of work is reached, the dog barks and plays one of its three reactions, never the
// same one twice in a row.
#include "platform/core/Ref.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/characters/CharacterAnimator.h"
#include "services/queues/FloatRange.h"
#include "services/queues/QueueInt.h"

class GarageOnlooker {
public:
    // The dog's animator and voice, and the amount of work between two reactions (tuned values
    // of the garage, read when a new amount is drawn).
    void Setup(engine::Ref<CharacterAnimator> animator, engine::Ref<AudioGroupPlayer> voice, const FloatRange* timeRange);

    // Counts step of work; reacts when the drawn amount is used up.
    void StepAdmire(float step);
    // Draws a new amount of work until the next reaction.
    void ResetAdmire();

    float nextAdmireTimer() const { return nextAdmireTimer_; }

private:
    engine::Ref<CharacterAnimator> animator_;
    engine::Ref<AudioGroupPlayer> voice_;
    const FloatRange* timeRange_ = nullptr;
    float nextAdmireTimer_ = 0;
    QueueInt admireIntQueue_;
};
