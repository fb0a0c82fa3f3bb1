#pragma once
// CanvasCameraUpdater: at its first frame binds the canvas on its object to the main camera, on
// the sorting layer sortingLayerName, then removes itself.
#include <string>

#include "platform/core/Component.h"

class CanvasCameraUpdater : public engine::Component {
public:
    std::string sortingLayerName = "UI";
    void Start() override;
};
