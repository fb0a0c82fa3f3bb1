/*
 * Turns normalised time into progress along a chosen curve. EvaluateEase clamps the time and then
 * applies one closed formula per curve; the bounce family is built from one helper that is
 * mirrored or halved, the elastic family from two. In-out curves use an in half below 0.5 and an
 * out half above it, and the halves meet at progress 0.5. PunchShape is separate from the switch
 * and returns to 0 instead of reaching 1. Nothing here keeps state between calls.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas of equal steepness n, each shifted so that its ends touch 1. At t = 1 / 2.75 the
// first gives 7.5625 / 7.5625 = 1, and the second gives 0.25 + 0.75 = 1, so the curve has no gap
// there.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Penner's elastic with amplitude 1: the phase shift s is period / 4.
float InElastic(float t, float period) {
    // The ends are pinned because the formula misses 0: with period 0.3 it gives about -0.0005 at
    // t = 0.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float s = period * 0.25f;
    const float u = t - 1.0f;
    return -std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / period);
}

float OutElastic(float t, float period) {
    if (t <= 0.0f) return 0.0f;
    // Unpinned, the formula would end near 1.0005 with period 0.3.
    if (t >= 1.0f) return 1.0f;
    const float s = period * 0.25f;
    return std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

}  // namespace

bool ParseEase(std::string_view name, Ease& out) {
    for (size_t i = 0; i < kEaseNames.size(); ++i)
        if (kEaseNames[i] == name) {
            // The position in the table is the enumeration's value, so both lists must keep the
            // same order; the header's assertion checks only their length.
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

float EvaluateEase(Ease e, float t, float overshoot) {
    // Clamping also keeps the circ roots real: t = 1.2 would give 1 - t * t = -0.44.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    switch (e) {
        case Ease::Linear: return t;

        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);

        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        // The pattern shared by the in-out powers: the factor makes the first half reach 0.5 at t
        // = 0.5, while u falls from 1 to 0 over the second half. Here both sides give 0.5 in the
        // middle.
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * 0.5f;
        }

        case Ease::InCubic: return t * t * t;
        // u runs from -1 to 0. An odd power keeps its sign, so 1 is added to it; the even powers
        // are subtracted from 1 instead.
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * 0.5f;
        }

        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * u * 0.5f;
        }

        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * u * u * 0.5f;
        }

        // Penner's expo curves jump by 2^-10 at their open end; the ends are pinned exactly.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
            return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);

        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = -2.0f * t + 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }

        // With the default overshoot the curve dips to about -0.1 near t = 0.42 before it rises.
        case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
        }
        case Ease::InOutBack: {
            // Halving the output would also halve the dip; the larger s brings it back to about
            // 0.1 for the default overshoot.
            const float s = overshoot * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * u * u * ((s + 1.0f) * u - s);
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }

        // The out curve turned round in both time and value.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // At t = 0.25 this takes OutBounce(0.5) = 0.765625 and gives 0.5 * 0.234375, about
            // 0.117.
            if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
            return 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));

        case Ease::InElastic: return InElastic(t, 0.3f);
        case Ease::OutElastic: return OutElastic(t, 0.3f);
        case Ease::InOutElastic:
            // The in-out form runs each half at double speed with the longer period 0.45.
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            if (t < 0.5f) return 0.5f * InElastic(2.0f * t, 0.45f);
            return 0.5f * OutElastic(2.0f * t - 1.0f, 0.45f) + 0.5f;

        // A decaying swing: 2^(-10 t) sin(2 pi t / 0.3), pinned to 0 at both ends.
        case Ease::Punch:
            if (t <= 0.0f || t >= 1.0f) return 0.0f;
            return std::exp2(-10.0f * t) * std::sin(t * kTwoPi / 0.3f);
    }
    // Reached only by a value outside the enumeration, which then behaves as Linear.
    return t;
}

float PunchShape(float t, int halfWaves, float elasticity) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    float s = std::sin(kPi * static_cast<float>(halfWaves) * t);
    // Scales the backward swings alone. With 3 half-waves, elasticity 0.5 and t = 0.5, the sine is
    // -1, becomes -0.5 here, and the decay makes it -0.25.
    if (s < 0.0f) s *= elasticity;
    return (1.0f - t) * s;
}

}  // namespace engine
