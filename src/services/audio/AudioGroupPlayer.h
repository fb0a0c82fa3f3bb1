#pragma once
// AudioGroupPlayer: plays one sound of a group at a time, every sound once before any repeats
// (clucks, reactions, cheering). The group is tuned, or else the audio sources found on this
// object and its active children when it is created.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/queues/QueueAudio.h"

class AudioGroupPlayer : public engine::Component {
public:
    QueueAudio queue;
    bool playOnEnable = false;  // plays one sound each time the component is enabled
    engine::Ref<engine::AudioSource> playingAudio;  // the source started last

    // The next sound, drawn at random from those not yet played in this round, at pitch 1, now.
    void Play();
    // The next sound (drawn at random, or in queue order) at pitch, after delay seconds of audio
    // time (now when 0 or less). An empty group plays nothing.
    void Play(bool random, float pitch, float delay);
    // The next sound in queue order after delay seconds.
    void PlayDelayed(float delay);
    // Pauses the sound started last.
    void Stop();
    // Pauses (pause) or stops the sound started last.
    void Stop(bool pause);
    // Plays the sound started last again (a paused one goes on where it was).
    void Resume();
    bool IsPlaying() const;
    // Playing and past any delay: the sound is really heard now.
    bool IsSounding() const;

    void Awake() override;
    void OnEnable() override;
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
