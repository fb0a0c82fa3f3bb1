#pragma once
// ObjectActivator: Trigger switches one list of objects on and another off; with triggerOnClick a
// tap on its own object triggers it (a touch that begins and ends on it).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class ObjectActivator : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> activateObjects;
    std::vector<engine::Ref<engine::GameObject>> deactivateObjects;
    bool triggerOnClick = false;

    // Activates every object of the first list, then deactivates every object of the second.
    void Trigger();

    void Update() override;

private:
    bool selected_ = false;
};
