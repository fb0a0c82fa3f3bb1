#include "services/audio/AudioManagerBuilder.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

using engine::AudioSource;
using engine::GameObject;

namespace {

AudioSource* MusicSource(const char* name, const char* clip, float volume, GameObject* parent) {
    auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    source->clip = engine::AudioClip::Load(clip);
    source->loop = true;
    source->volume = volume;
    return source;
}

}  // namespace

AudioManager* BuildAudioManager() {
    // Built inactive: the manager reads its mappings when it wakes, so they are set first.
    GameObject* root = GameObject::Create("AudioManager");
    root->SetActive(false);
    auto* manager = root->AddComponent<AudioManager>();
    manager->playOnAwake = AudioManager::EMusic::MainTheme;
    manager->musicFadeTime = 1;
    manager->mappings = {
        {AudioManager::EMusic::MainTheme,
         MusicSource("MainTheme", MusicSetup::kMainThemeClip, MusicSetup::kMainThemeVolume, root)},
        {AudioManager::EMusic::DiscoTheme,
         MusicSource("DiscoTheme", MusicSetup::kDiscoThemeClip, MusicSetup::kDiscoThemeVolume, root)},
    };
    // Another manager already runs the music: this one removes itself when it wakes.
    const bool duplicate = AudioManager::instance && AudioManager::instance.get() != manager;
    root->SetActive(true);
    return duplicate ? nullptr : manager;
}
