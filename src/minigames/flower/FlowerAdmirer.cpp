/*
 * Chains short punch tweens while the voice sounds: Update starts the next one once the last has
 * ended and kills the running one on silence.
 */
#include "minigames/flower/FlowerAdmirer.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

using namespace engine;

void FlowerAdmirer::Update() {
    const bool speaking = voice && voice->IsSounding();
    if (speaking && !bob_.handle.IsActive()) {
        // Each punch starts from unit scale, so bobs can't add up.
        transform()->SetLocalScale({1, 1, 1});
        bob_ = tween::PunchScale(transform(), {bob, bob, 0}, duration, 4, 0.6f);
    } else if (!speaking && bob_.handle.IsActive()) {
        // Quiet again: the bob stops with the voice.
        bob_.Kill();
        transform()->SetLocalScale({1, 1, 1});
    }
}
