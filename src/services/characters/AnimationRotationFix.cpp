#include "services/characters/AnimationRotationFix.h"

void AnimationRotationFix::LateUpdate() {
    if (stopRotation) {
        correctRotations.clear();
        // A part that is gone keeps its slot, so the angles stay matched by index.
        for (const auto& t : transforms) correctRotations.push_back(t ? t->eulerAngles().z : 0.0f);
        stopRotation = false;
    }
    for (size_t i = 0; i < transforms.size() && i < correctRotations.size(); ++i)
        if (engine::Transform* t = transforms[i].get())
            t->SetLocalRotation(engine::Quaternion::Euler(0, 0, correctRotations[i]));
}
