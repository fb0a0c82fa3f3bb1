#pragma once
// FloatRange: a tuned range of two floats with random draws and interpolation.
#include "platform/core/Math.h"
#include "platform/core/Random.h"

struct FloatRange {
    float min = 0, max = 0;

    constexpr FloatRange() = default;
    constexpr FloatRange(float min_, float max_) : min(min_), max(max_) {}

    // Uniform float in [min, max], both ends included.
    float Random() const { return engine::Random::Range(min, max); }
    constexpr float Length() const { return max - min; }
    constexpr float minSqr() const { return min * min; }
    constexpr float maxSqr() const { return max * max; }

    // min + clamp01(index / maxIndex) * (max - min); step 0 of 0 steps is min.
    constexpr float GetStep(int index, int maxIndex) const {
        if (index == 0 && maxIndex == 0) return min;
        return min + engine::math::Clamp01(static_cast<float>(index) / static_cast<float>(maxIndex)) * (max - min);
    }
    // min + (max - min) * percentage, not clamped.
    constexpr float GetStep(float percentage) const { return min + (max - min) * percentage; }
    constexpr bool Contains(float value) const { return min <= value && value <= max; }
    // Where value lies in the range, clamped to [0, 1]; an empty range gives 0 at its end.
    constexpr float GetDelta(float value) const {
        if (max == min && value == min) return 0;
        return engine::math::Clamp01((value - min) / (max - min));
    }

    static const FloatRange Zero, One, ZeroOne, OneZero;
};

inline constexpr FloatRange FloatRange::Zero{0, 0};
inline constexpr FloatRange FloatRange::One{1, 1};
inline constexpr FloatRange FloatRange::ZeroOne{0, 1};
inline constexpr FloatRange FloatRange::OneZero{1, 0};
