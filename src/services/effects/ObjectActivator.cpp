/*
 * Switches two lists of objects, on request or after a completed tap on its own object.
 */
#include "services/effects/ObjectActivator.h"

#include "input/InputManager.h"

void ObjectActivator::Trigger() {
    // Copies: an object switched on may change the lists.
    const auto on = activateObjects;
    const auto off = deactivateObjects;
    for (const auto& o : on)
        if (o) o->SetActive(true);
    // Runs second, so an object in both lists ends up inactive.
    for (const auto& o : off)
        if (o) o->SetActive(false);
}

void ObjectActivator::Update() {
    if (!triggerOnClick) return;
    if (InputManager::TouchDown(gameObject())) selected_ = true;
    if (selected_ && InputManager::TouchUp()) {
        // Cleared wherever the touch ends, so a release elsewhere cancels the tap.
        selected_ = false;
        if (InputManager::CheckCollision(gameObject())) Trigger();
    }
}
