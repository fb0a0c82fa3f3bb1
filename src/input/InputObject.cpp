/*
 * Turns the shared touch state into select, drag and deselect calls, with isDown carrying a press
 * from one frame to the next.
 */
#include "input/InputObject.h"

#include "input/InputManager.h"

void InputObject::Update() {
    if (!isDown) {
        if (InputManager::TouchDown() && InputManager::CheckCollision(gameObject())) {
            if (selectOnDown) OnSelect();
            isDown = true;
        }
        // The press frame ends here too, so OnDrag starts one update later.
        return;
    }
    if (InputManager::TouchUp()) {
        if (!selectOnDown && InputManager::lastHitObject() == gameObject()) OnSelect();
        isDown = false;
        OnDeselect();
        return;
    }
    OnDrag();
}
