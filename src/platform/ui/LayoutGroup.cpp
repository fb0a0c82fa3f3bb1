/*
 * Measures and places a group's active UI children one axis at a time. preferredSize reports what
 * the children need, and SetLayout divides the space the group really has; both take child sizes
 * from ChildSize. The main axis lines children up one after another, while the other axis places
 * them independently. Disabled layout is filtered by the caller, not here.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace engine {

namespace {
float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (GameObject* child : gameObject()->children())
        if (auto* rect = dynamic_cast<RectTransform*>(child->transform()); rect && child->activeSelf()) out.push_back(rect);
    return out;
}

float LayoutGroup::ChildSize(RectTransform& child, int axis) const {
    return control_[axis] ? ILayoutElement::PreferredSizeOf(*child.gameObject(), axis) : Along(child.rect().size(), axis);
}

float LayoutGroup::preferredSize(int axis) const {
    float pad = axis == 0 ? padding_.left + padding_.right : padding_.top + padding_.bottom;
    auto children = Children();
    float sum = 0, most = 0;
    for (RectTransform* child : children) {
        float s = ChildSize(*child, axis);
        sum += s;
        most = std::max(most, s);
    }
    if (axis != mainAxis()) return pad + most;
    // The floor of 1 keeps the unsigned subtraction from wrapping when there are no children.
    // Three children with a spacing of 10 add 20.
    return pad + sum + spacing_ * static_cast<float>(std::max<size_t>(1, children.size()) - 1);
}

void LayoutGroup::SetLayout(int axis) {
    auto* own = dynamic_cast<RectTransform*>(transform());
    if (!own) return;
    auto children = Children();
    if (children.empty()) return;
    const float start = axis == 0 ? padding_.left : padding_.top;
    const float inner = Along(own->rect().size(), axis) - (axis == 0 ? padding_.left + padding_.right : padding_.top + padding_.bottom);
    const float align = axis == 0 ? AlignmentX(childAlignment_) : AlignmentFromTop(childAlignment_);
    const bool control = control_[axis], expand = expand_[axis];

    if (axis != mainAxis()) {
        for (RectTransform* child : children) {
            float size = ChildSize(*child, axis);
            if (control) size = expand ? inner : std::min(size, inner);
            RectTransformUtility::SetInsetAndSizeFromParentEdge(*child, axis, start + (inner - size) * align, size);
        }
        return;
    }

    std::vector<float> sizes;
    float sum = 0;
    for (RectTransform* child : children) {
        sizes.push_back(std::max(0.0f, ChildSize(*child, axis)));
        sum += sizes.back();
    }
    // SetLayout has already returned for an empty list, so the subtraction cannot wrap.
    const float gaps = spacing_ * static_cast<float>(children.size() - 1);
    float extra = inner - sum - gaps;
    if (extra < 0 && control && sum > 0) {
        // Too big: controlled children shrink in proportion (down to nothing).
        float factor = std::max(0.0f, (inner - gaps) / sum);
        for (float& s : sizes) s *= factor;
        extra = 0;
    }
    const bool share = expand && extra > 0;
    // Shared space goes into the slots, so the row then begins at the padding. Otherwise the row
    // moves as a whole; extra can be negative for uncontrolled children, so 40 units of overflow
    // at an align of 0.5 start 20 units before the padding.
    float pos = start + (share ? 0 : extra * align);
    for (size_t i = 0; i < children.size(); ++i) {
        float slot = sizes[i] + (share ? extra / static_cast<float>(children.size()) : 0);
        float size = control ? slot : sizes[i];
        // A controlled child fills its slot, which makes the alignment term zero. An uncontrolled
        // one keeps its size: 50 wide in a slot of 70 at an align of 0.5 is moved by 10.
        RectTransformUtility::SetInsetAndSizeFromParentEdge(*children[i], axis, pos + (slot - size) * align, size);
        pos += slot + spacing_;
    }
}

}  // namespace engine
