/*
 * Starts the cut and answers the first clip's length, or 0 if the animator, its controller or that
 * clip is missing.
 */
#include "minigames/flower/FlowerScissor.h"

#include "platform/anim/Animator.h"

using namespace engine;

float FlowerScissor::PlayAnimation() {
    auto* animator = GetComponent<Animator>();
    if (!animator) return 0;
    animator->Play("Cut");
    if (!animator->controller) return 0;
    const auto clips = animator->controller->clips();
    return clips.empty() || !clips.front() ? 0.0f : clips.front()->length;
}
