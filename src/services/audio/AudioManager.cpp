/*
 * Switches and fades music, fades other sources on request, and restarts the audio system after a
 * pause or on demand. Static entry points work through the single instance. Each fade is a routine
 * with its own number, and claims_ records which fade may write to which source; a newer claim
 * silently takes a source from an older fade, which runs on without touching it. Restart requests
 * gather in restartQueue and onReinit until one shared routine serves them.
 */
#include "services/audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

using engine::AudioSource;
using engine::Ref;
using engine::Routine;
using engine::Wait;

// --- creation and platform events ---------------------------------------------------------------

void AudioManager::Awake() {
    // A rejected second manager must leave here, because the static PlayMusic below would act on
    // the instance already in place.
    if (!instance.Claim(this)) {
        engine::Log::Error("ONLY ONE AUDIOMANAGER!");
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    // Volumes are recorded before PlayMusic below, since a fade overwrites the source's own
    // volume. A source mapped to several keys is recorded once.
    for (const MusicMapping& mapping : mappings) {
        if (!mapping.data) continue;
        const bool known = std::any_of(soundVolumeMapping.begin(), soundVolumeMapping.end(),
                                       [&](const SourceVolume& v) { return v.source == mapping.data; });
        if (!known) soundVolumeMapping.push_back({mapping.data, mapping.data->volume});
    }
    PlayMusic(playOnAwake, false, true);
}

void AudioManager::OnDestroy() { instance.Release(this); }

void AudioManager::OnApplicationPause(bool paused) {
    if (paused) {
        hasExited = true;
        return;
    }
    // A resume with no pause before it restarts nothing.
    if (!hasExited) return;
    // What was playing is noted now, before the reset. A source mapped under several keys is
    // listed once.
    std::vector<AudioSource*> playing;
    for (const MusicMapping& mapping : mappings)
        if (mapping.data && mapping.data->isPlaying() &&
            std::find(playing.begin(), playing.end(), mapping.data.get()) == playing.end())
            playing.push_back(mapping.data.get());
    ReinitializeAudio(playing);
    hasExited = false;
}

void AudioManager::DumpState(nlohmann::json& out) const {
    out["currentMusic"] = nullptr;
    // With one source under several keys, the first key is reported. The value stays null when
    // there is no current music or it matches no mapping.
    for (const MusicMapping& mapping : mappings)
        if (currentMusicAudio && mapping.data == currentMusicAudio) {
            out["currentMusic"] = EnumEx::ToString(mapping.key);
            break;
        }
    out["musicVolumeScale"] = musicVolumeScale;
    out["restartIsQueued"] = restartIsQueued;
}

// A source that was not mapped at creation has no record, so its present volume is used; null
// gives 1.
float AudioManager::AuthoredVolume(const AudioSource* source) const {
    for (const SourceVolume& v : soundVolumeMapping)
        if (v.source.get() == source) return v.volume;
    return source ? source->volume : 1.0f;
}

// --- music --------------------------------------------------------------------------------------

void AudioManager::PlayMusic(EMusic type, bool pause, bool fade) {
    // None leaves the present music playing; FadeOutCurrentMusic is the call that ends it.
    if (type == EMusic::None || !instance) return;
    instance->SwitchMusic(type, pause, fade);
}

AudioSource* AudioManager::GetMusicSource(EMusic type) {
    if (!instance) return nullptr;
    for (const MusicMapping& mapping : instance->mappings)
        if (mapping.key == type) return mapping.data.get();
    engine::Log::Error("Failed to find music of type: " + EnumEx::ToString(type));
    return nullptr;
}

void AudioManager::SwitchMusic(EMusic type, bool pause, bool fade) {
    const auto found = std::find_if(mappings.begin(), mappings.end(), [&](const MusicMapping& m) { return m.key == type; });
    if (found == mappings.end()) {
        engine::Log::Error("Failed to find music of type: " + EnumEx::ToString(type));
        return;
    }
    AudioSource* next = found->data.get();
    if (!next) {
        // The mapped source was destroyed: treated like a missing mapping, the music stays.
        engine::Log::Error("Failed to find music of type: " + EnumEx::ToString(type));
        return;
    }
    // A recorded volume of 0.8 with a scale of 0.5 gives a level of 0.4.
    const float level = AuthoredVolume(next) * musicVolumeScale;
    AudioSource* old = currentMusicAudio.get();
    if (fade) {
        // The new music counts as current from the start of the fade, so a switch during it fades
        // out the right source.
        currentMusicAudio = next;
        if (old == next) {
            // The music asked for is already current: it must not fade out against itself (that
            // would leave it stopped). It keeps playing and glides to the new level; if it had
            // fallen silent it fades in from nothing.
            StartFade(nullptr, next, level, musicFadeTime, pause, next->isPlaying() ? next->volume : 0);
        } else {
            StartFade(old, next, level, musicFadeTime, pause);
        }
        return;
    }
    // A switch at once takes both sources from any fade still running on them.
    Claim(old);
    Claim(next);
    // The old source is halted before the new one starts. When both are the same source, the
    // reverse order would leave it silent.
    if (old) {
        if (pause) old->Pause();
        else old->Stop();
    }
    currentMusicAudio = next;
    next->volume = level;
    next->Play();
}

void AudioManager::SetMusicVolumeScale(float scale, bool applyToCurrent) {
    if (!instance || !instance->currentMusicAudio) return;
    AudioManager& m = *instance;
    // Kept even when not applied now, so the next switch uses it.
    m.musicVolumeScale = scale;
    if (!applyToCurrent) return;
    AudioSource* current = m.currentMusicAudio.get();
    // Set at once, so a fade-in still running must not carry it back to the old level.
    m.Claim(current);
    // The fade that lost this source still finishes its work on its other one.
    current->volume = m.AuthoredVolume(current) * scale;
}

void AudioManager::FadeOutCurrentMusic() {
    if (!instance || !instance->currentMusicAudio) return;
    AudioManager& m = *instance;
    AudioSource* current = m.currentMusicAudio.get();
    m.StartFade(current, nullptr, m.AuthoredVolume(current) * m.musicVolumeScale, m.musicFadeTime, false);
    // Cleared while the fade still runs: music started meanwhile has no old source to fade, and if
    // it is this same source, its claim takes it from the fade-out.
    m.currentMusicAudio = nullptr;
}

// The volume the source has at the time of the call is the level it rises to.
void AudioManager::FadeIn(AudioSource* audioSource, float fadeTime) {
    if (!instance || !audioSource) return;
    instance->StartFade(nullptr, audioSource, audioSource->volume, fadeTime, false);
}

// The present volume is both the level the fade starts from and the one put back once the source
// is halted.
void AudioManager::FadeOut(AudioSource* audioSource, float fadeTime, bool pause) {
    if (!instance || !audioSource) return;
    instance->StartFade(audioSource, nullptr, audioSource->volume, fadeTime, pause);
}

// Ends all fades of the manager, not just this source's; the others stay at the volume they had
// reached. Claims go too, as no routine is left to release them. The given source is set to 1 even
// without an instance.
void AudioManager::StopFade(AudioSource* audioSource) {
    if (instance) {
        AudioManager& m = *instance;
        m.StopAllRoutines();
        m.claims_.clear();
        // Stopping the re-initialisation would strand its sources and callbacks and block every
        // later request (restartIsQueued stays set): it starts over, with what it had queued.
        if (m.restartIsQueued) {
            // Cleared first, because QueueReinit starts nothing while the flag is set. The queued
            // sources and callbacks are members, so they outlive the stopped routine, and the wait
            // begins again.
            m.restartIsQueued = false;
            m.QueueReinit();
        }
    }
    if (audioSource) audioSource->volume = 1;
}

// --- fades --------------------------------------------------------------------------------------

void AudioManager::StartFade(AudioSource* fadeOut, AudioSource* fadeIn, float volume, float fadeTime, bool pause,
                             float fadeInFrom) {
    // Both sources share this fade's number and are claimed before the routine starts, since it
    // checks its claims before writing volumes in its loop. A null source simply gets no claim.
    const uint64_t fade = ++lastFade_;
    Claim(fadeOut, fade);
    Claim(fadeIn, fade);
    StartRoutine(FadeRoutine(fadeOut, fadeIn, volume, fadeTime, pause, fadeInFrom, fade));
}

// Sources are held by reference because either may be destroyed during a wait; Holds then answers
// false and the routine skips it.
Routine AudioManager::FadeRoutine(Ref<AudioSource> fadeOut, Ref<AudioSource> fadeIn, float volume, float fadeTime,
                                  bool pause, float fadeInFrom, uint64_t fade) {
    // From 0.2 to 0.8, halfway (d = 0.5) gives 0.5.
    auto levelIn = [&](float d) { return fadeInFrom + (volume - fadeInFrom) * engine::math::Clamp01(d); };
    if (fadeIn && !fadeIn->isPlaying()) {
        // Silent before it starts, so the first samples do not sound at an old level.
        fadeIn->volume = levelIn(0);
        fadeIn->Play();
    }
    // No time (or a nonsense one) completes the fade at the next step.
    const float speed = fadeTime > 0 && std::isfinite(fadeTime) ? 1 / fadeTime : 0;
    // The share of the fade done, from 0 to 1. A fade of 2 s has speed 0.5, so a frame of 0.1 s
    // adds 0.05. At d = 0.25 a source fading out from 0.8 stands at 0.6.
    float d = 0;
    while (d < 1) {
        // Claims are checked again every frame, as another call may have taken the source during
        // the wait.
        if (Holds(fadeOut, fade)) fadeOut->volume = volume * (1 - engine::math::Clamp01(d));
        if (Holds(fadeIn, fade)) fadeIn->volume = levelIn(d);
        co_await Wait::EndOfFrame();
        d = speed > 0 ? d + speed * engine::Time::deltaTime() : 1;
    }
    // The loop ends without writing the level for d = 1, so the exact final volume is set here.
    if (Holds(fadeIn, fade)) fadeIn->volume = volume;
    // Halting needs the claim as well, or a source restarted by a newer fade would be cut off. The
    // volume returns only after the halt, so it is not heard jumping up and the next play does not
    // start silent.
    if (Holds(fadeOut, fade)) {
        if (pause) fadeOut->Pause();
        else fadeOut->Stop();
        fadeOut->volume = volume;
    }
    // Matches by fade number, so a newer fade's claim on the same source stays.
    Unclaim(fadeIn, fade);
    Unclaim(fadeOut, fade);
}

// Removing earlier entries first keeps at most one claim per source, and clears those of destroyed
// sources. With fade 0 the source is only taken away and belongs to no fade.
void AudioManager::Claim(AudioSource* source, uint64_t fade) {
    std::erase_if(claims_, [&](const FadeClaim& c) { return !c.source || c.source.get() == source; });
    if (source && fade != 0) claims_.push_back({source, fade});
}

// False for a null or destroyed source, so callers may use the source directly after a true
// answer.
bool AudioManager::Holds(const Ref<AudioSource>& source, uint64_t fade) const {
    if (!source) return false;
    return std::any_of(claims_.begin(), claims_.end(),
                       [&](const FadeClaim& c) { return c.fade == fade && c.source == source; });
}

void AudioManager::Unclaim(const Ref<AudioSource>& source, uint64_t fade) {
    std::erase_if(claims_, [&](const FadeClaim& c) { return !c.source || (c.fade == fade && c.source == source); });
}

// --- re-initialisation --------------------------------------------------------------------------

void AudioManager::ReinitializeAudio(const std::vector<AudioSource*>& restartAudios) {
    if (!instance) throw std::runtime_error("Can't reinit without an instance!");
    AudioManager& m = *instance;
    // Queuing before the sources are added works because the routine waits for two frame ends
    // before it reads the list. Requests made during that wait share the same restart.
    m.QueueReinit();
    for (AudioSource* source : restartAudios) m.restartQueue.emplace_back(source);
}

void AudioManager::ReinitializeAudio(std::function<void()> callback) {
    if (!instance) throw std::runtime_error("Can't reinit without an instance!");
    AudioManager& m = *instance;
    m.QueueReinit();
    // An empty callback is not stored, but the restart still takes place.
    if (callback) m.onReinit.push_back(std::move(callback));
}

void AudioManager::QueueReinit() {
    if (!restartIsQueued) StartRoutine(ReinitRoutine());
}

Routine AudioManager::ReinitRoutine() {
    restartIsQueued = true;
    co_await Wait::EndOfFrame();
    co_await Wait::EndOfFrame();
    engine::AudioListener::SetPause(false);
    // A failed reset is only logged; the sources are still played and the callbacks still run.
    if (!engine::AudioSystem::Instance().Reset()) engine::Log::Error("FAILED TO REINIT!");
    for (const Ref<AudioSource>& source : restartQueue)
        if (source) source->Play();
    // The lists are emptied and the flag cleared before any callback runs, so a callback may ask
    // for another restart: it starts a new routine and does not alter the list being walked.
    std::vector<std::function<void()>> callbacks = std::move(onReinit);
    onReinit.clear();
    restartQueue.clear();
    restartIsQueued = false;
    // One faulty callback must not keep the others from running.
    for (auto& callback : callbacks) engine::Engine::Guard(name(), callback);
}
