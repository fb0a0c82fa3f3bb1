#pragma once
// ColorSelect: a palette button; a tap announces this button (and so its colour) to
// InputSelector<ColorSelect>::OnSelect.
#include "input/InputSelector.h"
#include "platform/core/Math.h"

class ColorSelect : public InputSelector<ColorSelect> {
public:
    engine::Color color = engine::Color::white();

    engine::Color GetColor() const { return color; }

protected:
    ColorSelect* GetObject() override { return this; }
};
