/*
 * Turns a pointer click into onClick, provided the button's own flag and the canvas groups that
 * apply to it allow interaction.
 */
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include "platform/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(gameObject()); }

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick_.Raise();
}

void Button::DumpState(nlohmann::json& out) const { out["interactable"] = interactable_; }

}  // namespace engine
