#pragma once
// What the world character (CharacterNormal) and the canvas character (CharacterNormalUI) share:
// the blink routine, the delayed start animation and the sorting changes. Internal to the two.
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"
#include "platform/core/Routine.h"
#include "services/characters/CharacterAnimator.h"
#include "services/effects/FrameTime.h"

namespace character_detail {

// The blink of one StartBlink. Started on the character itself, so it ends when the character's
// object goes inactive or dies; owner is valid at every step. The drawings are components that
// are shown by enabling them (sprite renderers or UI images).
template <class Owner>
engine::Routine Blink(Owner* owner) {
    owner->doBlink = true;
    bool closed = false;
    FrameTime frame;
    // The first open phase is twice as long: a character just shown looks about a while first.
    float timer = 2 * engine::Random::Range(owner->eyesOpenTimeMin, owner->eyesOpenTimeMax);
    while (owner->doBlink) {
        timer -= frame.Delta();
        co_await engine::Wait::EndOfFrame();
        if (timer > 0) continue;
        closed = !closed;
        if (owner->blinkSprite) owner->blinkSprite->SetEnabled(closed);
        timer = closed ? owner->eyesClosedTime * 0.5f : engine::Random::Range(owner->eyesOpenTimeMin, owner->eyesOpenTimeMax);
    }
    if (owner->blinkSprite) owner->blinkSprite->SetEnabled(false);
}

// Waits delay seconds, then plays animation at speed 1; with wake, the animator is enabled first
// (it was stopped when the wait began). Runs on the shared runner, so disabling the character
// does not cancel it; it ends early once the character's animator is gone (its scene unloaded).
inline engine::Routine DelayedStart(engine::Ref<CharacterAnimator> character, float delay,
                                    CharacterAnimator::EAnimation animation, bool wake) {
    // Looked at every frame rather than one long wait, so the routine ends with its character.
    const double until = engine::Engine::Get().preciseTime() + delay;
    do {
        co_await engine::Wait::NextFrame();
    } while (character && engine::Engine::Get().preciseTime() + 1e-9 < until);
    if (!character) co_return;
    if (wake && character->animator) character->animator->SetEnabled(true);
    character->PlayAnimation(animation, 1);
}

// Every renderer of root and its active children.
inline void ChangeRendering(engine::GameObject* root, std::string_view layerName, int orderChange) {
    for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(false)) {
        r->SetSortingLayerName(layerName);
        r->SetSortingOrder(r->sortingOrder() + orderChange);
    }
}

// An empty start layer (nothing was captured) is the default layer.
inline void ResetRendering(engine::GameObject* root, const std::string& startLayer) {
    const std::string_view layer = startLayer.empty() ? std::string_view("Default") : std::string_view(startLayer);
    for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(false)) r->SetSortingLayerName(layer);
}

}  // namespace character_detail
