#include "shell/adapt/FingerSizeAdapt.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

namespace {
constexpr float kDesignAspect = static_cast<float>(engine::Screen::kDesignWidth) / engine::Screen::kDesignHeight;
}

float FingerSizeAdapt::Factor(float screenAspect) {
    if (!(screenAspect > 0)) return 1;
    // Narrower than 4:3 the view keeps the design width: its shorter side is that width (portrait)
    // or the grown height (between 1:1 and 4:3), against the design height on 4:3.
    const float shortSide = std::min(1.0f, 1.0f / screenAspect) * kDesignAspect;
    return std::clamp(shortSide, 1.0f, kDesignAspect);
}

void FingerSizeAdapt::Awake() {
    designScale_ = transform()->localScale();
    Apply();
}

void FingerSizeAdapt::Update() { Apply(); }

void FingerSizeAdapt::Apply() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const float factor = h > 0 ? Factor(static_cast<float>(w) / static_cast<float>(h)) : 1;
    if (!designScale_ || factor == applied_) return;
    const engine::Vector3 s = *designScale_;
    transform()->SetLocalScale({s.x * factor, s.y * factor, s.z});
    applied_ = factor;
}

void FingerSizeAdapt::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["factor"] = applied_;
}
