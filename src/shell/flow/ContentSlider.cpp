/*
 * Moves a transform between its resting place and a screen edge with one tween. DoSlide picks the
 * end point, and for a slide in it also jumps the target to the start; both edges come from
 * GetEdgePosition, so they follow the same sign convention.
 */
#include "shell/flow/ContentSlider.h"

#include <stdexcept>

#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

using engine::Vector3;

void ContentSlider::DoSlide(engine::Transform* target, bool doSlideIn, EDirection direction, float duration,
                            std::function<void()> onDone, std::optional<engine::Vector2> scale) {
    if (duration <= 0) {
        if (onDone) onDone();
        return;
    }
    Vector3 endPoint;
    if (doSlideIn) {
        // Read before the next call moves target, otherwise the tween would end at the edge where
        // it starts.
        endPoint = target->localPosition();
        SetToSlideInPosition(target, direction);
    } else {
        float width = kScreenWidth, height = kScreenHeight;
        if (scale) {
            width *= scale->x;
            height *= scale->y;
        }
        // With scale (2, 1), a slide out to Left ends at x = -40.96.
        endPoint = GetEdgePosition(direction, width, height);
    }
    engine::tween::MoveLocal(target, endPoint, duration)
        ->SetEase(engine::Ease::OutSine)
        ->SetUpdate(engine::UpdateType::Fixed)
        ->OnComplete([onDone = std::move(onDone)] {
            if (onDone) onDone();
        });
}

void ContentSlider::SetToSlideInPosition(engine::Transform* target, EDirection direction) {
    // The direction names the way of travel: Up starts at the Down edge, (0, -15.36, 0), and rises
    // to the resting place.
    target->SetLocalPosition(GetEdgePosition(GetOppositeDirection(direction), kScreenWidth, kScreenHeight));
}

Vector3 ContentSlider::GetEdgePosition(EDirection direction, float width, float height) {
    switch (direction) {
        case EDirection::Left: return {-width, 0, 0};
        case EDirection::Right: return {width, 0, 0};
        case EDirection::Up: return {0, height, 0};
        case EDirection::Down: return {0, -height, 0};
    }
    // Reached only by a value cast from outside the four enumerators.
    throw std::invalid_argument("Unknown direction!");
}

ContentSlider::EDirection ContentSlider::GetOppositeDirection(EDirection direction) {
    switch (direction) {
        case EDirection::Left: return EDirection::Right;
        case EDirection::Right: return EDirection::Left;
        case EDirection::Up: return EDirection::Down;
        case EDirection::Down: return EDirection::Up;
    }
    throw std::invalid_argument("Unknown direction!");
}
