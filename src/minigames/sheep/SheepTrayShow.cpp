/*
 * Reads the resting place first, then jumps by startOffset and tweens back to it; without a
 * RectTransform nothing moves.
 */
#include "minigames/sheep/SheepTrayShow.h"

#include "platform/core/RectTransform.h"
#include "platform/tween/Tweens.h"

using namespace engine;

void SheepTrayShow::Start() {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    if (!rect) return;
    const Vector3 rest = rect->anchoredPosition3D();
    rect->SetAnchoredPosition3D(rest + Vector3{0, startOffset, 0});
    tween::AnchorPos3D(rect, rest, duration)->SetEase(easeType);
}
