/*
 * Computes one factor from the screen's scale, then resizes the object, shifts it and optionally
 * counter-scales its children, in that order.
 */
#include "shell/adapt/ScaleAdapt.h"

#include "platform/core/GameObject.h"

float ScaleAdapt::Factor(float s) const {
    // For s 1.2 and scaleFactor 0.5 this gives 1.1, or 0.9 when shrinking.
    float f = scaleFactor == 1 ? s : scaleFactor * (s - 1) + 1;
    return scaleUp ? f : 2 - f;
}

void ScaleAdapt::Awake() {
    float f = Factor(GetScale());
    engine::Transform* t = transform();
    engine::Vector3 before = t->localScale();
    engine::Vector3 after{f * before.x, onlyWidth ? before.y : f * before.y, 1};
    t->SetLocalScale(after);

    float offset = before.y * positionOffsetPercentage * (f - 1) * GetScreenSize().y;
    if (offset != 0) {
        engine::Vector3 p = t->localPosition();
        t->SetLocalPosition({p.x, p.y + offset, p.z});
    }

    // A zero scale on either axis skips the children, as their scales are divided by it.
    if (childrenKeepScale && after.x != 0 && after.y != 0) {
        for (engine::GameObject* child : gameObject()->children()) {
            engine::Vector3 s = child->transform()->localScale();
            child->transform()->SetLocalScale({s.x / after.x, s.y / after.y, 1});
        }
    }
}
