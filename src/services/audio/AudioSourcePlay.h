#pragma once
// AudioSourcePlay: plays the audio source beside it once, delay seconds after its first frame, at
// a pitch drawn from pitchRange, then removes itself when the clip has had time to end (the
// source stays).
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "services/queues/FloatRange.h"

class AudioSourcePlay : public engine::Component {
public:
    float delay = 0;             // seconds of game time
    FloatRange pitchRange{1, 1};  // both ends included

    void Start() override;

private:
    engine::Routine PlayRoutine();
};
