#pragma once
// ContentSlider: slides a transform in from, or out to, one of the four edges of the design
// screen (20.48 x 15.36 world units, centred on the origin). Mini-game scenes slide in with it;
// the front screens' sliders derive from it. Positions are in the target's parent space: world
// positions for a scene root, view positions for the front screens, which follow the camera.
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class ContentSlider : public engine::Component {
public:
    enum class EDirection { Left = 0, Right = 1, Up = 2, Down = 3 };
    static constexpr std::array<std::string_view, 4> kDirectionNames = {"Left", "Right", "Up", "Down"};

    static constexpr float kScreenWidth = 20.48f;
    static constexpr float kScreenHeight = 15.36f;

    // Slides target over duration seconds (sine-out, advanced in physics steps), then calls onDone.
    // In: from the edge opposite to direction to where target is now. Out: to the edge of
    // direction, an absolute position; scale stretches the screen size it uses.
    // duration <= 0 leaves target where it is and calls onDone at once.
    void DoSlide(engine::Transform* target, bool doSlideIn, EDirection direction, float duration,
                 std::function<void()> onDone = {}, std::optional<engine::Vector2> scale = std::nullopt);
    // Puts target at the edge opposite to direction, at full screen size.
    void SetToSlideInPosition(engine::Transform* target, EDirection direction);

    // Left (-width, 0, 0), Right (width, 0, 0), Up (0, height, 0), Down (0, -height, 0).
    // Any other value throws std::invalid_argument "Unknown direction!".
    static engine::Vector3 GetEdgePosition(EDirection direction, float width, float height);
    // Left and Right swap, Up and Down swap; any other value throws "Unknown direction!".
    static EDirection GetOppositeDirection(EDirection direction);
    static engine::Vector2 GetScreenSize() { return {kScreenWidth, kScreenHeight}; }
};
