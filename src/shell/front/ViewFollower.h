#pragma once
// ViewFollower: keeps its object centred on the main camera's view and scaled so that the design
// screen (20.48 x 15.36) covers the whole view, whatever the zoom and the screen's shape. The
// front screens live under it: they are full-screen pictures while the world camera moves and
// zooms behind them.
#include "platform/core/Component.h"

class ViewFollower : public engine::Component {
public:
    // After the follow camera has placed the camera for this frame.
    int executionOrder() const override { return 20000; }
    void Awake() override { Follow(); }
    void LateUpdate() override { Follow(); }

    // The scale that makes the design screen cover a view of that half-height and aspect.
    static float CoverScale(float orthographicSize, float aspect);

private:
    void Follow();
};
