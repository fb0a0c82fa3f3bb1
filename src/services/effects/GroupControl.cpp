/*
 * Keeps a list of objects of which Show leaves one active, picked by the closest name. Awake fills
 * an empty list from the children, and the queries read the objects' own active flags, so changes
 * made elsewhere are seen too.
 */
#include "services/effects/GroupControl.h"

#include <limits>

#include "utilities/ExtensionMethods.h"

void GroupControl::Awake() {
    if (objects.empty())
        for (engine::GameObject* child : gameObject()->children()) objects.emplace_back(child);
    if (activateOnAnyShow) activateOnAnyShow->SetActive(false);
}

engine::GameObject* GroupControl::Show(std::string_view objName) {
    engine::GameObject* picked = nullptr;
    int best = std::numeric_limits<int>::max();
    // With distances 3, 1 and 1 the second object wins, as the strict comparison keeps the earlier
    // of equals. No distance is too large: a name that resembles nothing still picks an object.
    for (const auto& o : objects) {
        if (!o) continue;
        const int distance = ExtensionMethods::Distance(o->name(), objName);
        if (distance < best) {
            best = distance;
            picked = o.get();
        }
    }
    if (!picked) return nullptr;
    // Off first, so an object that belongs to two slots of the list still ends up shown.
    for (const auto& o : objects)
        if (o && o.get() != picked) o->SetActive(false);
    picked->SetActive(true);
    if (activateOnAnyShow && !activateOnAnyShow->activeSelf()) activateOnAnyShow->SetActive(true);
    return picked;
}

void GroupControl::HideAll() {
    for (const auto& o : objects)
        if (o) o->SetActive(false);
}

bool GroupControl::HasAnyActive() const { return GetFirstActive() != nullptr; }

engine::GameObject* GroupControl::GetFirstActive() const {
    for (const auto& o : objects)
        if (o && o->activeSelf()) return o.get();
    return nullptr;
}
