#pragma once
// Button: raises onClick when clicked (pressed and released over it) while interactable, and
// while no canvas group above it switches interaction off.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

class Button : public Component, public IPointerClickHandler {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    Event<>& onClick() { return onClick_; }

    void OnPointerClick(PointerEventData& data) override;
    void DumpState(nlohmann::json& out) const override;

private:
    bool interactable_ = true;
    Event<> onClick_;
};

}  // namespace engine
