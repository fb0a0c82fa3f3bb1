/*
 * Requests its music on each enable, fading only for MainTheme.
 */
#include "services/AudioStarter.h"

void AudioStarter::OnEnable() {
    AudioManager::PlayMusic(music, pauseCurrentSound, music == AudioManager::EMusic::MainTheme);
}
