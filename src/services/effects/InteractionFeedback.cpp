/*
 * Answers a touch on the object with a sound and a two-step scale tween. Update detects the touch
 * and calls Interact, which relies on Prepare having recorded the resting scale and the peak.
 */
#include "services/effects/InteractionFeedback.h"

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

using namespace engine;

void InteractionFeedback::Start() { Prepare(); }

void InteractionFeedback::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (!audioGroup) audioGroup = GetComponent<AudioGroupPlayer>();
    bounceSource = transform()->localScale();
    // A scale of 2 with a factor of 1.05 gives a peak of 2.1. This overwrites the factor, so a
    // second run would give 2 * 2.1 = 4.2; prepared_ prevents that.
    bounceTarget = bounceSource * bounceTarget.x;
}

void InteractionFeedback::Update() {
    if (InputManager::TouchDown() && InputManager::CheckCollision(gameObject())) Interact();
}

void InteractionFeedback::OnDestroy() { bounce_.Kill(); }

void InteractionFeedback::Interact() {
    Prepare();
    if (playAudio) {
        if (audioSource)
            audioSource->Play();
        else if (audioGroup)
            audioGroup->Play();
    }
    // Two bounces at once would fight over the scale.
    bounce_.Kill();
    const float half = bounceDuration * 0.5f;
    Transform* t = transform();
    // The way back ends at the recorded scale, not the current one, so bounces cut short don't add
    // up.
    bounce_ = tween::Sequence()
                  ->Append(tween::Scale(t, bounceTarget, half)->SetEase(Ease::InExpo))
                  ->Append(tween::Scale(t, bounceSource, half)->SetEase(Ease::OutExpo))
                  ->SetTarget(t);
}
