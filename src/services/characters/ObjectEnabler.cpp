/*
 * Switches the target on directly for a delay of zero or less, otherwise through a routine whose
 * handle is kept so that disabling can cancel it.
 */
#include "services/characters/ObjectEnabler.h"

#include "platform/core/Log.h"

void ObjectEnabler::Awake() {
    if (target) return;
    engine::Log::Error("No target for ObjectEnabler: " + gameObject()->name());
    engine::Destroy(this);
}

void ObjectEnabler::OnEnable() {
    if (!target) return;
    if (delay <= 0) target->SetActive(true);
    else pending_ = StartRoutine(ActivateLater(delay));
}

void ObjectEnabler::OnDisable() {
    // A disabled enabler no longer shows its target later.
    StopRoutine(pending_);
    pending_ = {};
    if (doDisable && target) target->SetActive(false);
}

engine::Routine ObjectEnabler::ActivateLater(float seconds) {
    co_await engine::Wait::Seconds(seconds);
    // The target may have been destroyed during the wait.
    if (target) target->SetActive(true);
}
