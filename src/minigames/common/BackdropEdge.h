#pragma once
// BackdropEdge: the art that carries a mini-game's backdrop on above and below the design
// screen. A screen narrower than 4:3 makes a mini-game's view taller than the design screen
// (it keeps the whole design width in sight), and these pieces fill what it shows there.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

// One piece. Its picture is large and only a tall view shows it, so it is rasterised the first
// time the view reaches past the design screen's edge (also after the window is turned; at once
// when always is set), at the size the view shows it, and again when that grows by half.
class BackdropEdge : public engine::Component {
public:
    // Each picture's edge next to the backdrop repeats the backdrop's last kOverlap units and
    // lies behind it, so no seam shows.
    static constexpr float kOverlap = 0.2f;
    // Art that meets the design edge instead of repeating the backdrop still reaches a hair under
    // it, so no row of the clear colour shows where the two meet between two pixels.
    static constexpr float kTuck = 0.03f;

    std::string path;
    engine::Vector2 pivot{0.5f, 0.5f};
    // Loaded from the start, at any view (tucked art, which also covers the backdrop's last row).
    bool always = false;

    void LateUpdate() override;

    // A new child of parent named name, behind a backdrop centred in it (Background layer, order
    // -1): path's picture stands on the design screen's top edge (above) or hangs from its bottom
    // edge, reaching overlap units over it.
    static engine::GameObject* Add(engine::GameObject* parent, const std::string& name, const std::string& path,
                                   bool above, float overlap = kOverlap);
    // A piece of art that meets the design edge: kTuck under the backdrop, loaded from the start.
    static engine::GameObject* AddTucked(engine::GameObject* parent, const std::string& name, const std::string& path,
                                         bool above);
    // The pieces above and below ("BackdropAbove", "BackdropBelow") of art drawn with kOverlap.
    // Their pictures are named ..._above.svg and ..._below.svg, so that a game's art can be
    // prepared without them (kDrawnLate): only a tall view needs them, and then at its own size.
    static void AddAboveAndBelow(engine::GameObject* parent, const std::string& abovePath, const std::string& belowPath);
    static inline const std::vector<std::string> kDrawnLate = {"_above.svg", "_below.svg"};

private:
    float rasterScale_ = 0;  // screen pixels per authored pixel of the loaded picture
};
