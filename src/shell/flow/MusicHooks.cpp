// The game flow reaches the music through the audio manager of "Main".
#include "services/audio/AudioManager.h"
#include "shell/flow/GameFlowServices.h"

namespace {

struct MusicHooks {
    MusicHooks() {
        auto& hooks = GameFlowServices::handlers();
        hooks.setMusicVolumeScale = [](float scale, bool applyToCurrent) {
            AudioManager::SetMusicVolumeScale(scale, applyToCurrent);
        };
        hooks.fadeOutCurrentMusic = [] { AudioManager::FadeOutCurrentMusic(); };
        hooks.playMainTheme = [] { AudioManager::PlayMusic(AudioManager::EMusic::MainTheme, false, true); };
    }
};

const MusicHooks g_hooks;

}  // namespace
