#pragma once
// SafeAreaRectTransform: anchors its UI panel to the screen's safe area when created, then
// removes itself.
#include "platform/core/Component.h"

class SafeAreaRectTransform : public engine::Component {
public:
    void Awake() override;
};
