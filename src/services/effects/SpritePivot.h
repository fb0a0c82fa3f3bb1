#pragma once
// SpritePivot: when enabled, moves its rect's pivot onto the pivot of its UI image's sprite, so the
// rect turns and scales about the sprite's own pivot.
#include "platform/core/Component.h"

class SpritePivot : public engine::Component {
public:
    void OnEnable() override;
};
