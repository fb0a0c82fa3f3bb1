#pragma once
// SceneContentFilter: content that exists only while a mini-game scene runs on its own (a camera
// or an input manager for testing the scene alone). When more scenes are loaded, its object goes
// at once: switched off now, destroyed at the end of the frame.
#include "platform/core/Component.h"

class SceneContentFilter : public engine::Component {
public:
    void Awake() override;
};
