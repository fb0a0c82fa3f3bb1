/*
 * Measures the current screen against the design shape for the adapting components. Each measure
 * builds on GetScreenSize, so useSafeArea affects them all.
 */
#include "shell/adapt/AdaptBase.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "shell/adapt/SafeAreaHandler.h"

void AdaptBase::Start() {
    if (autoDestroy) engine::Destroy(this);
}

engine::Vector2 AdaptBase::GetScreenSize() const {
    float w = static_cast<float>(engine::Screen::width());
    float h = static_cast<float>(engine::Screen::height());
    if (useSafeArea) {
        engine::Rect safe = SafeAreaHandler::area();
        w = safe.width;
        h = safe.height;
    }
    // Sorting the sides makes 1080 x 1920 and 1920 x 1080 both give (19.2, 10.8).
    return {std::max(w, h) * 0.01f, std::min(w, h) * 0.01f};
}

float AdaptBase::GetCurrentScreenAspect() const {
    engine::Vector2 size = GetScreenSize();
    // A screen of no height (a minimised window) counts as the design shape.
    return size.y > 0 ? size.x / size.y : nativeAspect;
}

float AdaptBase::GetScale() const { return GetCurrentScreenAspect() / nativeAspect; }

float AdaptBase::GetHorizontalDiff() const {
    float aspect = GetCurrentScreenAspect();
    // Tiny aspect differences give exactly 0, which PositionAdapt takes as nothing to move. An
    // aspect of 1.7778 gives about 6.83 units.
    if (std::abs(nativeAspect - aspect) <= 0.01f) return 0;
    return (aspect * nativeSize.y - nativeAspect * nativeSize.y) * 0.01f;
}
