#pragma once
// IntRange: a tuned range of two integers with random draws.
#include <climits>

#include "platform/core/Random.h"

struct IntRange {
    int min = 0, max = 0;

    constexpr IntRange() = default;
    constexpr IntRange(int min_, int max_) : min(min_), max(max_) {}

    // Uniform integer in [min, max], both ends included (a half-open draw over [min, max + 1)).
    int Random() const {
        if (max == INT_MAX) {  // max + 1 does not exist: draw one lower and shift up
            if (min == INT_MIN) return static_cast<int>(engine::Random::NextUInt());
            return engine::Random::Range(min - 1, max) + 1;
        }
        return engine::Random::Range(min, max + 1);
    }
    constexpr float Length() const { return static_cast<float>(max) - static_cast<float>(min); }

    static const IntRange Zero, One;
};

inline constexpr IntRange IntRange::Zero{0, 0};
inline constexpr IntRange IntRange::One{1, 1};
