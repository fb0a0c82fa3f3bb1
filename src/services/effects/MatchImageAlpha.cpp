/*
 * Copies the target's alpha onto the object's own graphic late in the frame, after the Update
 * calls, and writes only when the two differ.
 */
#include "services/effects/MatchImageAlpha.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void MatchImageAlpha::Awake() {
    if (target) return;
    engine::Log::Error("Can't match without a target!");
    engine::Destroy(this);
}

void MatchImageAlpha::LateUpdate() {
    if (!target) return;
    engine::Graphic* own = GetComponent<engine::Graphic>();
    if (own && own != target.get() && own->alpha() != target->alpha()) own->SetAlpha(target->alpha());
}
