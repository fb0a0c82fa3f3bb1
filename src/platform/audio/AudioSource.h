#pragma once
// AudioSource: plays a clip on its object, with volume, pitch (a resampled playback rate), loop,
// delayed play, pause and stop. Field changes reach the mixer at the end of the frame; the
// playing state and playback time are read back then too, so within a frame they only change
// through this component's own calls. Sound runs in real time: the game's time scale does not
// slow it.
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSource : public Component, public AudioPlayer {
public:
    AudioClipPtr clip;
    float volume = 1;          // 0..1; also the named float property "volume" (fades)
    float pitch = 1;           // playback rate, 0..16 (2 plays an octave up in half the time)
    // Each start plays at pitch times a factor drawn from 1 ± pitchSpread (0.03: about half a
    // semitone), so a sound tapped again and again is never quite the same. 0: always pitch.
    float pitchSpread = 0;
    bool loop = false;
    bool playOnAwake = false;  // plays each time the source becomes enabled and active
    bool mute = false;

    AudioSource() = default;
    AudioSource(const AudioSource& other);  // copies the settings, not the playback
    ~AudioSource() override;

    // Starts the clip from the beginning (restarts it when playing); resumes a paused source
    // from where it paused. No clip, or a disabled or inactive source: nothing plays (a
    // warning, once per source for each of the two).
    void Play();
    // Starts the clip from the beginning after seconds of audio time (playing during the wait).
    void PlayDelayed(float seconds);
    void Pause();
    // Resumes a paused source; does nothing otherwise.
    void UnPause();
    void Stop();
    // True from Play until Stop, Pause or the clip's end (a looping clip has no end).
    bool isPlaying() const { return state_.playing; }
    bool isPaused() const { return state_.paused; }
    // True while a delayed play still waits for its start: playing, but not yet sounding.
    bool isWaiting() const { return state_.playing && state_.waiting; }
    // Seconds into the clip (at pitch 2 it runs twice as fast as real time); 0 when stopped.
    float time() const { return state_.time; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;
    bool GetNamedProperty(std::string_view name, PropertyValue& out) const override;
    bool SetNamedProperty(std::string_view name, const PropertyValue& value) override;

    void PushSettings(Mixer::Access& mixer) override;
    bool PullState(Mixer::Access& mixer) override;

private:
    void StartVoice(double delaySeconds, bool resume);
    void Release();
    VoiceSettings Settings() const;

    // Playback belongs to this component alone: a copy starts silent.
    struct Playback {
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }
        VoiceHandle voice;
        const AudioClip* voiceClip = nullptr;  // compared only, to see whether clip changed
        bool playing = false;
        bool paused = false;
        bool waiting = false;
        float time = 0;
        float pitchFactor = 1;  // this start's draw from pitchSpread
        bool warnedNoClip = false;
        bool warnedDisabled = false;
    };
    Playback state_;
};

}  // namespace engine
