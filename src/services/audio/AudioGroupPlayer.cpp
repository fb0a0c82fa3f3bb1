/*
 * Takes the next source from the queue, starts it and keeps it in playingAudio, which Stop, Resume
 * and the state queries then act on. Awake fills the queue if it is empty, and removes the
 * component when there is nothing to fill it with.
 */
#include "services/audio/AudioGroupPlayer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using engine::AudioSource;

void AudioGroupPlayer::Awake() {
    if (queue.DataCount() > 0) return;
    std::vector<engine::Ref<AudioSource>> found;
    for (AudioSource* source : gameObject()->GetComponentsInChildren<AudioSource>(false)) found.emplace_back(source);
    if (found.empty()) {
        engine::Log::Error("Failed to get audio sources!");
        engine::Destroy(this);
        return;
    }
    queue.SetupFrom(found);
}

void AudioGroupPlayer::OnEnable() {
    if (playOnEnable) Play();
}

void AudioGroupPlayer::Play() { Play(true, 1, 0); }

void AudioGroupPlayer::Play(bool random, float pitch, float delay) {
    // Replaced even when the queue yields nothing, so Stop and Resume then do nothing.
    playingAudio = queue.Fetch(random);
    if (!playingAudio) return;
    // Set on each play, or a pitch from an earlier call would stay on the source.
    playingAudio->pitch = pitch;
    if (delay <= 0) playingAudio->Play();
    else playingAudio->PlayDelayed(delay);
}

void AudioGroupPlayer::PlayDelayed(float delay) { Play(false, 1, delay); }

void AudioGroupPlayer::Stop() { Stop(true); }

void AudioGroupPlayer::Stop(bool pause) {
    if (!playingAudio) return;
    if (pause) playingAudio->Pause();
    else playingAudio->Stop();
}

void AudioGroupPlayer::Resume() {
    if (playingAudio) playingAudio->Play();
}

bool AudioGroupPlayer::IsPlaying() const { return playingAudio && playingAudio->isPlaying(); }

bool AudioGroupPlayer::IsSounding() const { return IsPlaying() && !playingAudio->isWaiting(); }

// Buttons and animation events reach the group by name.
bool AudioGroupPlayer::HandleMessage(std::string_view name, const engine::MessageArg&) {
    // By name, "Stop" pauses, so "Resume" can follow it.
    if (name == "Play") Play();
    else if (name == "Stop") Stop();
    else if (name == "Resume") Resume();
    else return false;
    return true;
}
