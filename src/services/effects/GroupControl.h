#pragma once
// GroupControl: one of many. Showing an object by (roughly) its name switches it on and every
// other object of the group off: the scarecrow's clothes, the horse's blankets and bridles.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class GroupControl : public engine::Component {
public:
    // The group; when empty at creation, the direct children in order.
    std::vector<engine::Ref<engine::GameObject>> objects;
    // Switched off at creation and on by any Show; may be none.
    engine::Ref<engine::GameObject> activateOnAnyShow;

    // Activates the object whose name is nearest to objName by edit distance (the first of equals
    // in list order), deactivates the others and returns it; null for an empty group.
    engine::GameObject* Show(std::string_view objName);
    // Deactivates every object of the group (activateOnAnyShow stays as it is).
    void HideAll();
    // Whether any object of the group is set active itself.
    bool HasAnyActive() const;
    engine::GameObject* GetFirstActive() const;

    void Awake() override;
};
