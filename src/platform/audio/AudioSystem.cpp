/*
 * Owns the output device and runs the frame's exchange between the sources and the mixer. The
 * constructor opens the output chosen with SetOutput; a real device that fails to open, or is lost
 * later, is replaced by the silent one, so frames always have a device to advance. EndFrame pushes
 * the tracked players' settings, advances the device and then pulls their state back.
 * deviceIsReal_ must change together with device_, because casts and fallbacks rely on it.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
// Kept outside the AudioSystem object, so the choice can be made before one exists. A change takes
// effect at the next OpenOutput, from the constructor or Reset.
AudioSystem::EOutput& Preferred() {
    static AudioSystem::EOutput output = AudioSystem::EOutput::Silent;
    return output;
}
}  // namespace

void AudioSystem::SetOutput(EOutput output) { Preferred() = output; }
AudioSystem::EOutput AudioSystem::output() { return Preferred(); }

AudioSystem::AudioSystem() { OpenOutput(); }

AudioSystem::~AudioSystem() {
    // The device thread must stop before the mixer it reads goes away.
    if (device_) device_->Close();
    device_.reset();
}

// False means the real device was wanted but the silent one now runs; device_ is set either way.
bool AudioSystem::OpenOutput() {
    if (output() == EOutput::Device) {
        auto device = std::make_unique<SdlAudioDevice>();
        std::string error;
        if (device->Open(mixer_, error)) {
            device_ = std::move(device);
            deviceIsReal_ = true;
            Log::Info("Audio output: " + device_->name());
            return true;
        }
        FallBackToSilence(error.empty() ? "unknown error" : error);
        return false;
    }
    auto silent = std::make_unique<NullAudioDevice>();
    std::string unused;
    silent->Open(mixer_, unused);
    device_ = std::move(silent);
    deviceIsReal_ = false;
    return true;
}

// A previous device must be closed before this call, as the silent one opens on the same mixer
// before the assignment destroys the old one.
void AudioSystem::FallBackToSilence(const std::string& reason) {
    Log::Warning("Audio device unavailable, running silent: " + reason);
    auto silent = std::make_unique<NullAudioDevice>();
    std::string unused;
    silent->Open(mixer_, unused);
    device_ = std::move(silent);
    deviceIsReal_ = false;
}

bool AudioSystem::Reset() {
    // Silent by choice: nothing to reopen, and the silent clock (and what tests captured) goes on.
    if (output() == EOutput::Silent && !deviceIsReal_ && device_) return true;
#ifdef __EMSCRIPTEN__
    // A browser's sound survives the page being hidden, and closing SDL's device there while
    // the page's audio node may still call it back reads the freed device: keep it open.
    if (deviceIsReal_ && device_ && !device_->lost()) return true;
#endif
    // Also reached when a device was wanted but silence took over, so Reset tries the hardware
    // again.
    if (device_) device_->Close();
    device_.reset();
    const bool ok = OpenOutput();
    if (ok) Log::Info("Audio output reset: " + device_->name());
    return ok;
}

bool AudioSystem::deviceOpen() const { return deviceIsReal_; }

NullAudioDevice* AudioSystem::silentOutput() {
    // The cast holds because deviceIsReal_ is false only while device_ is a NullAudioDevice or
    // empty.
    return deviceIsReal_ ? nullptr : static_cast<NullAudioDevice*>(device_.get());
}

std::string AudioSystem::outputName() const { return device_ ? device_->name() : "none"; }

void AudioSystem::SetListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    mixer_.Lock().SetMasterVolume(listenerVolume_);
}

void AudioSystem::SetListenerPause(bool paused) {
    listenerPause_ = paused;
    mixer_.Lock().SetPaused(paused);
}

void AudioSystem::Track(Component* owner, AudioPlayer* player) {
    // A restarted source is usually still listed and must not be added twice. The owner is
    // compared too, since a new player may reuse the address of a dead one.
    for (const Tracked& t : tracked_)
        if (t.player == player && t.owner.get() == owner) return;
    tracked_.push_back({Ref<Component>(owner), player});
}

void AudioSystem::NoteVoicesBusy(const std::string& clipName) {
    if (warnedBusy_) return;
    warnedBusy_ = true;
    Log::Warning("Too many sounds at once, not playing: " + clipName);
}

void AudioSystem::BeginFrame() {
    if (deviceIsReal_ && device_->lost()) {
        device_->Close();
        FallBackToSilence("the device stopped");
    }
}

void AudioSystem::EndFrame() {
    // Dead owners first, so no player pointer outlives its component.
    std::erase_if(tracked_, [](const Tracked& t) { return !t.owner; });
    if (!tracked_.empty()) {
        // The lock ends with this block, before Advance, where the silent device renders from the
        // same mixer. Pushing first lets that rendering use this frame's settings.
        auto access = mixer_.Lock();
        for (const Tracked& t : tracked_) t.player->PushSettings(access);
    }
    device_->Advance(Engine::Get().clock().unscaledDeltaTime);
    if (!tracked_.empty()) {
        auto access = mixer_.Lock();
        // Runs after Advance, so the times read back include what the silent device has just
        // rendered.
        std::erase_if(tracked_, [&](const Tracked& t) { return !t.player->PullState(access); });
    }
    mixer_.ReleaseFinished();
}

}  // namespace engine
