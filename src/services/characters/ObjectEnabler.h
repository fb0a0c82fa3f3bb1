#pragma once
// ObjectEnabler: switches another object on together with this one (after an optional delay) and,
// with doDisable, off together with it.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class ObjectEnabler : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    bool doDisable = false;
    float delay = 0;  // seconds after enabling

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ActivateLater(float seconds);
    engine::RoutineHandle pending_;
};
