#pragma once
// BackdropEdge: the art that carries a mini-game's backdrop on above and below the design
// screen. A screen narrower than 4:3 makes a mini-game's view taller than the design screen
// (it keeps the whole design width in sight), and these pieces fill what it shows there.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

// One piece. Its picture is large and only a tall view shows it, so it is rasterised the first
// time the view reaches past the design screen's edge (also after the window is turned), at the
// size the view shows it, and again when that grows by half.
class BackdropEdge : public engine::Component {
public:
    // Each picture's edge next to the backdrop repeats the backdrop's last kOverlap units and
    // lies behind it, so no seam shows.
    static constexpr float kOverlap = 0.2f;

    std::string path;
    engine::Vector2 pivot{0.5f, 0.5f};

    void LateUpdate() override;

    // Two new children of parent, behind a backdrop centred in it (Background layer, order -1):
    // abovePath's picture stands on the design screen's top edge, belowPath's hangs from its
    // bottom edge.
    static void AddAboveAndBelow(engine::GameObject* parent, const std::string& abovePath, const std::string& belowPath);

private:
    float rasterScale_ = 0;  // screen pixels per authored pixel of the loaded picture
};
