/*
 * Hands its tuned music to the manager whenever it is enabled.
 */
#include "services/audio/AudioStarter.h"

void AudioStarter::OnEnable() {
    AudioManager::PlayMusic(music, pauseCurrentSound, music == AudioManager::EMusic::MainTheme);
}
