#pragma once
// PlayAudio: plays one audio source when a control or an animation event asks (Play, or the
// named message "Play").
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class PlayAudio : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audio;

    // Plays audio; without one logs an error.
    void Play();

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
