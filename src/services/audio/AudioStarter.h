#pragma once
// AudioStarter: switches the music when its object is enabled. The main theme cross-fades in;
// any other music (the disco theme) starts at once.
#include "platform/core/Component.h"
#include "services/audio/AudioManager.h"

class AudioStarter : public engine::Component {
public:
    AudioManager::EMusic music = AudioManager::EMusic::None;
    bool pauseCurrentSound = true;  // pause the music it replaces (false: stop it)

    void OnEnable() override;
};
