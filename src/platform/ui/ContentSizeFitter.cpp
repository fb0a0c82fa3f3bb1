/*
 * Resizes its own rectangle, one axis per call, to the preferred size measured from its object,
 * and leaves an axis alone unless its fit is PreferredSize.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/ILayoutElement.h"
#include "platform/ui/RectTransformUtility.h"

namespace engine {

void ContentSizeFitter::SetLayout(int axis) {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    if (!rect || (axis == 0 ? horizontalFit_ : verticalFit_) != EFit::PreferredSize) return;
    RectTransformUtility::SetSizeWithCurrentAnchors(*rect, axis, ILayoutElement::PreferredSizeOf(*gameObject(), axis));
}

}  // namespace engine
