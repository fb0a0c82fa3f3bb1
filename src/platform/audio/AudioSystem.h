#pragma once
// AudioSystem: the audio of one engine. Owns the mixer and the output (the SDL device, or the
// silent device advanced by the frame clock), the listener's volume and pause, and, once a
// frame, pushes the settings of playing sources to the mixer and reads their state back, so
// game code sees is-playing and playback time change only between frames.
// Created on first use and owned by the engine (tests make many engines in one process).
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace engine {

class AudioDevice;
class Component;
class NullAudioDevice;

// What a component that plays voices does at the once-a-frame sync (AudioSource, EventEmitter).
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    virtual void PushSettings(Mixer::Access& mixer) = 0;
    // Reads the voices' state back; false when nothing plays any more (the player is dropped).
    virtual bool PullState(Mixer::Access& mixer) = 0;
};

class AudioSystem final : public EngineModule {
public:
    enum class EOutput { Silent, Device };
    // Where sound goes for systems created from now on and at every Reset. Silent, the default,
    // suits tests and headless runs; the app asks for Device when it opens a window.
    static void SetOutput(EOutput output);
    static EOutput output();

    // The live engine's audio, made on first use (needs a live engine); the engine owns it and
    // drops it with itself, after the scenes.
    static AudioSystem& Instance() { return Engine::Get().Module<AudioSystem>(); }
    // The live engine's audio if it exists; null otherwise (also without an engine).
    static AudioSystem* Existing() { return Engine::FindCurrentModule<AudioSystem>(); }

    AudioSystem();
    ~AudioSystem() override;

    Mixer& mixer() { return mixer_; }

    // Closes and reopens the output as configured. True on success; false when the device did
    // not open (logged once, and playback goes on silently and on time).
    bool Reset();
    // True while a real device plays.
    bool deviceOpen() const;
    // The silent output while it is in use (tests read what it rendered), else null.
    NullAudioDevice* silentOutput();
    std::string outputName() const;

    // The listener. Volume 0..1 scales everything; pause silences everything and stops every
    // voice's clock, delays included. Both change smoothly over a few milliseconds.
    void SetListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerPause(bool paused);
    bool listenerPause() const { return listenerPause_; }

    // Called by a component that started a voice; synced once a frame while it plays.
    void Track(Component* owner, AudioPlayer* player);
    // Logs once per system that every voice is busy.
    void NoteVoicesBusy(const std::string& clipName);

    void BeginFrame() override;
    void EndFrame() override;

private:
    bool OpenOutput();
    void FallBackToSilence(const std::string& reason);

    Mixer mixer_;  // declared first: outlives the device that pulls from it
    std::unique_ptr<AudioDevice> device_;
    bool deviceIsReal_ = false;
    struct Tracked {
        Ref<Component> owner;
        AudioPlayer* player;
    };
    std::vector<Tracked> tracked_;
    float listenerVolume_ = 1;
    bool listenerPause_ = false;
    bool warnedBusy_ = false;
};

}  // namespace engine
