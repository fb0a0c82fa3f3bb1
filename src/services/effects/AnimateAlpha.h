#pragma once
// AnimateAlpha: fades the alpha of every sprite renderer of its object and active children from
// one value to another; the rest of each colour stays as it is.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/core/Routine.h"

class AnimateAlpha : public engine::Component {
public:
    // Over duration seconds from alphaRange.x to alphaRange.y. The first alpha is set in this frame.
    // A new Play replaces a running one (two fades would fight over the same renderers).
    void Play(float duration, engine::Vector2 alphaRange);

private:
    engine::Routine Fade(std::vector<engine::Ref<engine::SpriteRenderer>> renderers, float duration, engine::Vector2 range);
    engine::RoutineHandle running_;
};
