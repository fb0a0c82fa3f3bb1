#pragma once
// Easing curves: the Penner curves by family and direction, plus punch. A curve maps normalised
// time t in [0, 1] to progress; every curve gives 0 at t = 0 and 1 at t = 1, except Punch, which
// starts and ends at 0 (it swings out and comes back).
#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,
    Punch,
};

// How far the back curves pull past their ends (Penner's s); InOutBack scales it by 1.525.
constexpr float kBackOvershoot = 1.70158f;

// Names as printed and parsed (tuned values, logs), indexed by the enumeration's value.
constexpr std::array<std::string_view, 32> kEaseNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
    "InElastic", "OutElastic", "InOutElastic",
    "Punch",
};
static_assert(kEaseNames.size() == static_cast<size_t>(Ease::Punch) + 1, "one name per curve");

constexpr std::string_view EaseName(Ease e) { return kEaseNames[static_cast<size_t>(e)]; }
// Exact names of kEaseNames; returns false and leaves out untouched for an unknown name.
bool ParseEase(std::string_view name, Ease& out);

// Progress of curve e at normalised time t (clamped to [0, 1]). overshoot is used by the back
// curves only. Elastic curves use amplitude 1 and period 0.3 (0.45 for InOutElastic).
float EvaluateEase(Ease e, float t, float overshoot = kBackOvershoot);

// The punch tweens' shape at normalised time t: a sine of halfWaves half-oscillations under a
// linear decay, (1 - t) * sin(pi * halfWaves * t); the swings back past the start are scaled by
// elasticity (0: never past the start, 1: as far back as forth). 0 at t = 0 and t = 1.
float PunchShape(float t, int halfWaves, float elasticity);

}  // namespace engine
