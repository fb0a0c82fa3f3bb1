/*
 * Runs two passes over a UI subtree for width, then the same two for height. FitSizes lets fitters
 * set sizes, and PlaceChildren then has layout groups divide them. Both passes skip inactive
 * objects with everything below them.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/ILayoutElement.h"
#include "platform/ui/LayoutGroup.h"

namespace engine {

float ILayoutElement::PreferredSizeOf(const GameObject& object, int axis) {
    float best = 0;
    for (const auto& c : object.components()) {
        auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (e && c->enabled()) best = std::max(best, e->preferredSize(axis));
    }
    return best;
}

namespace {

void FitSizes(GameObject* go, int axis) {
    if (!go->activeInHierarchy()) return;
    // Children go first, so a parent's fitter runs after those below it have been sized.
    for (GameObject* child : go->children()) FitSizes(child, axis);
    if (auto* fitter = go->GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->SetLayout(axis);
}

void PlaceChildren(GameObject* go, int axis) {
    if (!go->activeInHierarchy()) return;
    // The group runs before the descent because a nested group divides the size its parent has
    // just given it.
    if (auto* group = go->GetComponent<LayoutGroup>(); group && group->enabled()) group->SetLayout(axis);
    for (GameObject* child : go->children()) PlaceChildren(child, axis);
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform& root) {
    GameObject* go = root.gameObject();
    for (int axis = 0; axis < 2; ++axis) {
        FitSizes(go, axis);
        PlaceChildren(go, axis);
    }
}

}  // namespace engine
