#include "shell/adapt/PositionAdapt.h"

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"

void PositionAdapt::Awake() {
    float x = GetHorizontalDiff() * 0.5f * percentage;
    if (x == 0) return;
    if (direction == EDirection::Left) x = -x;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
        // UI objects are laid out in canvas units: one design pixel, a hundredth of a world unit.
        engine::Vector2 p = rect->anchoredPosition();
        rect->SetAnchoredPosition({p.x + x * 100, p.y});
    } else {
        engine::Vector3 p = transform()->localPosition();
        transform()->SetLocalPosition({p.x + x, p.y, p.z});
    }
}
