#pragma once
// OwnedTween: a component's handle on a tween it runs. A copy of the component (Instantiate)
// starts without one, so it never kills the original's tween.
#include "platform/tween/Tween.h"

struct OwnedTween {
    engine::TweenHandle handle;

    OwnedTween() = default;
    OwnedTween(const OwnedTween&) {}
    OwnedTween& operator=(const OwnedTween&) { return *this; }
    OwnedTween& operator=(engine::TweenHandle h) {
        handle = h;
        return *this;
    }
    void Kill() { handle.Kill(); }
};
