#pragma once
// AudioHelpers: a sound that plays while an action goes on (scraping, painting), with short
// fades at both ends so it never clicks.
#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class AudioHelpers {
public:
    AudioHelpers() = delete;

    // A routine for the caller to run on one of its own components: plays audioSource, fades
    // it in over 0.15 s, asks onRunCheck every aliveTime seconds while it answers true, then
    // fades it out over 0.15 s and pauses it (pauseWhenDone) or stops it. Start it only while
    // the source is not playing. No check counts as an action that has already ended.
    static engine::Routine FadeRoutine(engine::AudioSource* audioSource, float aliveTime, std::function<bool()> onRunCheck,
                                       bool pauseWhenDone);

    static constexpr float kFadeSeconds = 0.15f;

    // Plays source from its start; a sound left unset is simply not heard.
    static void PlayIfSet(const engine::Ref<engine::AudioSource>& source) {
        if (source) source->Play();
    }

private:
    static engine::Routine Run(engine::Ref<engine::AudioSource> audioSource, float aliveTime,
                               std::function<bool()> onRunCheck, bool pauseWhenDone);
};
