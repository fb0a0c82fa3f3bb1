/*
 * Folds the groups on an object and its ancestors into one alpha or one yes/no answer, and exposes
 * alpha as a named property. The three static queries share ForEachGroup, which climbs from the
 * object and stops after the first object with an enabled group that ignores its parents.
 */
#include "platform/ui/CanvasGroup.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace engine {

namespace {

// Calls fn for each enabled group from object upwards until a group that ignores its parents.
template <class F>
void ForEachGroup(const GameObject* object, F&& fn) {
    std::vector<CanvasGroup*> groups;
    for (const GameObject* at = object; at; at = at->parent()) {
        groups.clear();
        at->GetComponents(groups);
        bool stop = false;
        for (CanvasGroup* g : groups) {
            if (!g->enabled()) continue;
            fn(*g);
            stop = stop || g->ignoreParentGroups();
        }
        // Tested only after the loop, so the other groups on the same object still count.
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::AlphaAt(const GameObject* object) {
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject* object) {
    bool yes = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { yes = yes && g.interactable(); });
    return yes;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* object) {
    bool yes = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { yes = yes && g.blocksRaycasts(); });
    return yes;
}

bool CanvasGroup::GetNamedProperty(std::string_view name, PropertyValue& out) const {
    if (name != "alpha") return false;
    out = alpha_;
    return true;
}

bool CanvasGroup::SetNamedProperty(std::string_view name, const PropertyValue& value) {
    // The kind is tested first because std::get throws on a mismatch; SetAlpha then clamps, so 1.5
    // is stored as 1.
    if (name != "alpha" || !std::holds_alternative<float>(value)) return false;
    SetAlpha(std::get<float>(value));
    return true;
}

void CanvasGroup::DumpState(nlohmann::json& out) const {
    out["alpha"] = alpha_;
    out["interactable"] = interactable_;
    out["blocksRaycasts"] = blocksRaycasts_;
}

}  // namespace engine
