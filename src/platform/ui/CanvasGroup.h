#pragma once
// CanvasGroup: fades and locks a UI subtree. Its alpha multiplies into every graphic below it
// (and into nested groups); with blocksRaycasts off, nothing below it takes pointer events;
// with interactable off, buttons below it ignore clicks. ignoreParentGroups makes it the top of
// the chain. A disabled group has no effect. Named float property "alpha".
#include "platform/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = math::Clamp01(alpha); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    // The combined effect of the enabled groups on object and its parents.
    static float AlphaAt(const GameObject* object);
    static bool InteractableAt(const GameObject* object);
    static bool BlocksRaycastsAt(const GameObject* object);

    bool GetNamedProperty(std::string_view name, PropertyValue& out) const override;
    bool SetNamedProperty(std::string_view name, const PropertyValue& value) override;
    void DumpState(nlohmann::json& out) const override;

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
