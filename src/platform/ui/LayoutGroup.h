#pragma once
// LayoutGroup: places its active UI children in a row (HorizontalLayoutGroup) or a column
// (VerticalLayoutGroup), from the left or the top, inside its rectangle less padding, with
// spacing between them. Along the row or column:
//   - with control of child size, each child gets its preferred size (ILayoutElement; 0 when it
//     has none), shrunk in proportion when they do not fit; otherwise it keeps its own size;
//   - with force expand, the space left over is shared out equally: controlled children grow,
//     others are placed by childAlignment inside their share; without it the whole row or column
//     is placed by childAlignment.
// Across, a controlled child fills the space (force expand) or takes its preferred size up to
// it; every child is placed by childAlignment. Children are anchored to the group's top-left
// corner, as a layout leaves them when the group is removed. Runs with the canvas's layout.
#include "platform/core/Component.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/ILayoutElement.h"

namespace engine {

class RectTransform;

// Space inside a rectangle's edges, in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component, public ILayoutElement {
public:
    RectOffset padding() const { return padding_; }
    void SetPadding(RectOffset padding) { padding_ = padding; }
    float spacing() const { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    EAlignment childAlignment() const { return childAlignment_; }
    void SetChildAlignment(EAlignment a) { childAlignment_ = a; }
    bool childControlWidth() const { return control_[0]; }
    void SetChildControlWidth(bool value) { control_[0] = value; }
    bool childControlHeight() const { return control_[1]; }
    void SetChildControlHeight(bool value) { control_[1] = value; }
    bool childForceExpandWidth() const { return expand_[0]; }
    void SetChildForceExpandWidth(bool value) { expand_[0] = value; }
    bool childForceExpandHeight() const { return expand_[1]; }
    void SetChildForceExpandHeight(bool value) { expand_[1] = value; }

    // Places and sizes the children on axis 0 (x) or 1 (y).
    void SetLayout(int axis);
    // The size that holds every child at its preferred size, with padding and spacing.
    float preferredSize(int axis) const override;

protected:
    // 0 for a row, 1 for a column.
    virtual int mainAxis() const = 0;

private:
    std::vector<RectTransform*> Children() const;
    float ChildSize(RectTransform& child, int axis) const;
    RectOffset padding_;
    float spacing_ = 0;
    EAlignment childAlignment_ = EAlignment::UpperLeft;
    bool control_[2] = {false, false};
    bool expand_[2] = {false, false};
};

}  // namespace engine
