/*
 * Plays a component's clip through one mixer voice at a time. Play and PlayDelayed meet in
 * StartVoice, which obtains the voice and has AudioSystem track the source; after that
 * PushSettings sends the fields out and PullState reads progress back until the voice has stopped.
 * state_ mirrors the voice, and the source's own calls update it at once, so queries are right
 * within the same frame. Pausing and stopping skip the mixer when no AudioSystem exists.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {

namespace {
// The spread's own generator: drawing from it leaves the game's seeded random sequence alone.
float SpreadFactor(float spread) {
    // One sequence serves all sources and starts from a fixed value, so the same starts in the
    // same order draw the same factors in each run.
    static uint32_t state = 0x9e3779b9u;
    if (!(spread > 0)) return 1;
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, so unit stays below 1. A spread of 0.03 with unit
    // 0.75 gives 1 + 0.03 * 0.5 = 1.015.
    const float unit = static_cast<float>(state >> 8) / static_cast<float>(1u << 24);  // 0..1
    return 1 + std::min(spread, 0.5f) * (2 * unit - 1);
}
}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), AudioPlayer(other), clip(other.clip), volume(other.volume), pitch(other.pitch),
      pitchSpread(other.pitchSpread), loop(other.loop), playOnAwake(other.playOnAwake), mute(other.mute) {}

AudioSource::~AudioSource() { Release(); }

// Muting only zeroes the volume: the voice runs on, and unmuting joins the sound further along.
// The drawn factor stays with the voice, so a pitch changed during play is still multiplied by it.
VoiceSettings AudioSource::Settings() const {
    VoiceSettings s;
    s.volume = mute ? 0 : volume;
    s.pitch = pitch * state_.pitchFactor;
    s.loop = loop;
    return s;
}

void AudioSource::Play() { StartVoice(0, true); }

// A negative, NaN or infinite delay counts as 0. Unlike Play, this restarts a paused source
// instead of resuming it.
void AudioSource::PlayDelayed(float seconds) { StartVoice(std::isfinite(seconds) && seconds > 0 ? seconds : 0, false); }

void AudioSource::StartVoice(double delaySeconds, bool resume) {
    if (!clip) {
        if (!state_.warnedNoClip) Log::Warning("AudioSource on '" + name() + "' has no clip");
        state_.warnedNoClip = true;
        return;
    }
    if (!isActiveAndEnabled()) {
        if (!state_.warnedDisabled) Log::Warning("Can not play a disabled audio source: " + name());
        state_.warnedDisabled = true;
        return;
    }
    AudioSystem& system = AudioSystem::Instance();
    bool busy = false;
    {
        auto mixer = system.mixer().Lock();
        // Resuming needs the clip the voice was started with; if clip was changed during the
        // pause, the new one starts from the beginning. No Track call is needed, since PullState
        // keeps paused voices tracked.
        if (resume && state_.paused && state_.voice && state_.voiceClip == clip.get()) {
            mixer.Configure(state_.voice, Settings());
            mixer.Resume(state_.voice);
            state_.paused = false;
            state_.playing = true;
            return;
        }
        // A restart: the old voice fades out in a few milliseconds while the new one starts.
        if (state_.voice) mixer.Stop(state_.voice);
        // Must come before the Settings() call below, which multiplies the pitch by this factor.
        state_.pitchFactor = SpreadFactor(pitchSpread);
        // An empty handle means the mixer gave no voice. The old one is already stopped by then,
        // so the source ends up silent and not playing.
        state_.voice = mixer.Play(clip, Settings(), delaySeconds);
        state_.voiceClip = clip.get();
        state_.playing = static_cast<bool>(state_.voice);
        state_.paused = false;
        state_.waiting = state_.playing && delaySeconds > 0;
        state_.time = 0;
        busy = !state_.voice;
    }
    if (busy) system.NoteVoicesBusy(clip->name());
    else system.Track(this, this);
}

// waiting is left as it is, so a delayed play paused during its wait still reports waiting after
// UnPause.
void AudioSource::Pause() {
    if (!state_.voice || !state_.playing) return;
    if (AudioSystem* system = AudioSystem::Existing()) system->mixer().Lock().Pause(state_.voice);
    state_.playing = false;
    state_.paused = true;
}

void AudioSource::UnPause() {
    if (!state_.voice || !state_.paused) return;
    if (AudioSystem* system = AudioSystem::Existing()) {
        auto mixer = system->mixer().Lock();
        mixer.Configure(state_.voice, Settings());
        mixer.Resume(state_.voice);
    }
    state_.paused = false;
    state_.playing = true;
}

void AudioSource::Stop() {
    Release();
    state_.playing = false;
    state_.paused = false;
    state_.waiting = false;
    state_.time = 0;
}

// Gives up the voice but leaves the flags and time for Stop to reset. The tracking entry goes at
// the next EndFrame, when PullState finds no voice.
void AudioSource::Release() {
    if (!state_.voice) return;
    if (AudioSystem* system = AudioSystem::Existing()) system->mixer().Lock().Stop(state_.voice);
    state_.voice = {};
    state_.voiceClip = nullptr;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

// A source on a disabled or inactive object falls silent.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::PushSettings(Mixer::Access& mixer) {
    if (state_.voice) mixer.Configure(state_.voice, Settings());
}

// Returns false once there is no voice left, which takes the source off AudioSystem's list; a
// later start adds it again.
bool AudioSource::PullState(Mixer::Access& mixer) {
    if (!state_.voice) return false;
    const VoiceStatus s = mixer.Status(state_.voice);
    switch (s.state) {
        case VoiceState::Stopped:
            state_.voice = {};
            state_.voiceClip = nullptr;
            state_.playing = false;
            state_.paused = false;
            state_.waiting = false;
            state_.time = 0;
            return false;
        case VoiceState::Waiting: state_.time = 0; break;
        case VoiceState::Playing:
            state_.waiting = false;
            state_.time = static_cast<float>(s.time);
            break;
        case VoiceState::Paused: state_.time = static_cast<float>(s.time); break;
    }
    return true;
}

void AudioSource::DumpState(nlohmann::json& out) const {
    out["clip"] = clip ? nlohmann::json(clip->name()) : nlohmann::json(nullptr);
    out["playing"] = state_.playing;
    out["volume"] = volume;
}

bool AudioSource::GetNamedProperty(std::string_view name, PropertyValue& out) const {
    if (name != "volume") return false;
    out = volume;
    return true;
}

bool AudioSource::SetNamedProperty(std::string_view name, const PropertyValue& value) {
    if (name != "volume" || !std::holds_alternative<float>(value)) return false;
    const float v = std::get<float>(value);
    // 1.5 becomes 1, while NaN or infinity keeps the current volume; the call still returns true.
    volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : volume;
    return true;
}

}  // namespace engine
