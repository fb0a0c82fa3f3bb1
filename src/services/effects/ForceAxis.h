#pragma once
// ForceAxis: after every frame points the object's up (or right) direction along a fixed vector,
// undoing any rotation an animation gave it.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "utilities/EnumEx.h"

class ForceAxis : public engine::Component {
public:
    enum class EAxis { Up = 0, Right = 1 };
    friend constexpr auto EnumNames(EAxis) {
        return std::array{EnumName<EAxis>{"Up", EAxis::Up}, EnumName<EAxis>{"Right", EAxis::Right}};
    }

    EAxis axis = EAxis::Up;
    // The direction in world x and y (need not be of length 1; zero leaves the rotation alone).
    engine::Vector2 value{1, 1};

    void LateUpdate() override;
};
