#pragma once
// ContentSizeFitter: sizes its own RectTransform to the preferred size of what it holds (a text
// label, an image, a layout group) on the axes that ask for it. Runs with the canvas's layout.
#include <array>
#include <string_view>

#include "platform/core/Component.h"

namespace engine {

class ContentSizeFitter : public Component {
public:
    enum class EFit { Unconstrained = 0, PreferredSize = 1 };
    static constexpr std::array<std::string_view, 2> kFitNames = {"Unconstrained", "PreferredSize"};

    EFit horizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(EFit fit) { horizontalFit_ = fit; }
    EFit verticalFit() const { return verticalFit_; }
    void SetVerticalFit(EFit fit) { verticalFit_ = fit; }

    // Applies the fit on axis 0 (width) or 1 (height).
    void SetLayout(int axis);

private:
    EFit horizontalFit_ = EFit::Unconstrained;
    EFit verticalFit_ = EFit::Unconstrained;
};

}  // namespace engine
