#pragma once
// ColorSelectGroup: marks the current colour of a palette. A second tap on it deselects it, and
// at the end of that frame an empty announcement (no selector) tells listeners no colour is chosen.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "services/painting/ColorSelect.h"

class ColorSelectGroup : public engine::Component {
public:
    std::vector<engine::Ref<ColorSelect>> colors;  // filled from the children when empty
    engine::Ref<engine::Transform> selectedBg;     // highlight marker
    engine::Ref<ColorSelect> lastSelected;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    const std::vector<engine::Ref<ColorSelect>>& GetColorSelects() const { return colors; }
    void DeselectAll();

private:
    void OnColor(ColorSelect* selected);
};
