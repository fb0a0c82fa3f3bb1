#pragma once
// InteractionFeedback: a touched object answers with a small bounce of its scale and a sound.
#include "input/OwnedTween.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "services/audio/AudioGroupPlayer.h"

class InteractionFeedback : public engine::Component {
public:
    // Tuned: the peak of the bounce as a factor of the scale; only x is read. At the first frame it
    // becomes the peak scale itself.
    engine::Vector3 bounceTarget{1.05f, 1.05f, 1.05f};
    // Seconds for the way out and back.
    float bounceDuration = 0.25f;
    bool playAudio = true;
    // The scale the bounce returns to, taken at the first frame.
    engine::Vector3 bounceSource;
    // Found on the object at the first frame; the sound is the source's, else one of the group.
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<AudioGroupPlayer> audioGroup;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Plays the sound (when playAudio) and bounces; a bounce in progress starts over.
    void Interact();

private:
    // The first-frame set-up; also run by an Interact that comes earlier.
    void Prepare();

    OwnedTween bounce_;
    bool prepared_ = false;
};
