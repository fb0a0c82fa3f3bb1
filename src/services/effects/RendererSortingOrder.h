#pragma once
// RendererSortingOrder: when enabled, puts its object's renderer (or particle system) on a sorting
// layer with a sorting order.
#include <string>

#include "platform/core/Component.h"

class RendererSortingOrder : public engine::Component {
public:
    // Empty: the default layer.
    std::string sortingLayerName;
    int sortingOrder = 0;

    void OnEnable() override;
};
