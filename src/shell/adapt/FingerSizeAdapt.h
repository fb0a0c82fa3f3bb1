#pragma once
// FingerSizeAdapt: keeps a group of controls (buttons, paint pots, a slider) as large against the
// screen's shorter side as on the 4:3 design screen. A mini-game always shows the whole design
// width, so a square or portrait screen draws everything smaller: at 9:16 the design width fills
// the short side and a control is three quarters of its landscape size, too small for a small
// finger (about 9 mm on a tablet). The group grows back around its own position, by up to 4/3,
// and follows the screen when the window is resized or turned. Place the group's object where it
// may grow from without leaving the view or covering its neighbours.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class FingerSizeAdapt : public engine::Component {
public:
    // The scale that keeps a control's share of the shorter side at its 4:3 share for a screen
    // of this aspect (width / height): 1 from 4:3 on, growing to 4/3 at 1:1 and beyond.
    static float Factor(float screenAspect);

    void Awake() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

    float applied() const { return applied_; }

private:
    void Apply();

    std::optional<engine::Vector3> designScale_;  // the object's own scale, taken on creation
    float applied_ = 0;                          // the factor in use; 0 before the first one
};
