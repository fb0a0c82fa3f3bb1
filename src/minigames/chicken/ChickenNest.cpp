/*
 * Keeps a nest's egg count purely in the active flags of its egg objects: all start hidden, each
 * added egg switches on one of the hidden ones, and the count is read back from the flags.
 */
#include "minigames/chicken/ChickenNest.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;

void ChickenNest::Awake() {
    for (auto& egg : eggs)
        if (egg) egg->SetActive(false);
}

void ChickenNest::AddEgg() {
    std::vector<GameObject*> hidden;
    for (auto& egg : eggs)
        if (egg && !egg->activeSelf()) hidden.push_back(egg.get());
    GameObject* shown = ExtensionMethods::RandomElement(hidden);
    if (shown) shown->SetActive(true);
    for (auto& egg : eggs) {
        // When shown is null nothing is skipped here, so every egg object rattles.
        if (!egg || egg.get() == shown) continue;
        Transform* t = egg->transform();
        const float angle = Random::Range(rattleAngleRange.x, rattleAngleRange.y);
        Ref<Transform> target = t;
        tween::RotateLocal(t, Vector3{0, 0, angle}, rattleDuration)
            ->SetEase(Ease::OutBounce)
            ->SetLoops(rattleIterations, LoopType::Yoyo)
            ->OnComplete([target] {
                // An even loop count already swings back to the start; after an odd one the egg
                // would stay tilted without this.
                if (target) target->SetLocalRotation(Quaternion::identity());
            });
    }
}

int ChickenNest::FilledCount() const {
    int n = 0;
    for (auto& egg : eggs)
        if (egg && egg->activeSelf()) ++n;
    return n;
}

void ChickenNest::Update() {
    // The keyboard state reads as all-up where no keyboard exists (headless runs, tablets).
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    const bool down = keys && count > SDL_SCANCODE_X && keys[SDL_SCANCODE_X];
    // Fires on the frame the key comes up, so one press adds one egg however long it is held.
    if (xWasDown_ && !down) AddEgg();
    xWasDown_ = down;
}

void ChickenNest::DumpState(nlohmann::json& out) const {
    out["filled"] = FilledCount();
    out["slots"] = eggs.size();
}
