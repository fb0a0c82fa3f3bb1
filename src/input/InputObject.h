#pragma once
// InputObject: base of pressable objects. Selects on press or on release over the object,
// reports drags while held and the release.
#include "platform/core/Component.h"

class InputObject : public engine::Component {
public:
    // Tuned: select when the finger goes down (otherwise when it lifts over the object).
    bool selectOnDown = false;
    bool isDown = false;

    void Update() override;
    virtual void OnSelect() {}
    virtual void OnDrag() {}
    virtual void OnDeselect() {}
};
