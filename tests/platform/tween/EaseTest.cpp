// Every curve against Penner's equations, written here in their original (t, b, c, d) form with
// b = 0, c = 1, d = 1 and evaluated in double, plus a few values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "platform/tween/Ease.h"

namespace {

using engine::Ease;
constexpr double kPi = std::numbers::pi;
// Overshoot of the Back formulas below. The table test calls EvaluateEase without an overshoot
// argument, so its default has to agree with this value.
constexpr double kS = 1.70158;

// Four parabolas of the same steepness, each shifted so that its lowest point falls mid-arc and
// raised by its own offset. At t = 0.5 the second applies: t becomes -0.04545, its square times
// 7.5625 is 0.015625, and adding 0.75 gives 0.765625.
double OutBounceRef(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) { t -= 1.5 / 2.75; return 7.5625 * t * t + .75; }
    if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return 7.5625 * t * t + .9375; }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + .984375;
}

// A sine of period p under a growing exponential. The shift s, a quarter period, puts the sine at
// -1 when t is 1, so the curve ends on 1. The start needs its early return: with p = 0.3 the
// formula alone would give about -0.0005 there.
double InElasticRef(double t, double p) {
    if (t == 0) return 0;
    if (t == 1) return 1;
    const double s = p / 4;
    t -= 1;
    return -(std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}

// The decaying counterpart of InElasticRef. Here the formula meets 0 at the start by itself, and
// it is the end that needs pinning: with p = 0.3 it would stop at about 1.0005.
double OutElasticRef(double t, double p) {
    if (t == 0) return 0;
    if (t == 1) return 1;
    const double s = p / 4;
    return std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

struct Reference {
    Ease ease;
    std::function<double(double)> f;
};

// Built once, on the first call, and shared by reference afterwards. A new curve needs an entry
// here, or the size check in EveryCurveMatchesItsFormula stops that test.
const std::vector<Reference>& References() {
    static const std::vector<Reference> refs = {
        {Ease::Linear, [](double t) { return t; }},
        {Ease::InSine, [](double t) { return -std::cos(t * (kPi / 2)) + 1; }},
        {Ease::OutSine, [](double t) { return std::sin(t * (kPi / 2)); }},
        {Ease::InOutSine, [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }},
        {Ease::InQuad, [](double t) { return t * t; }},
        {Ease::OutQuad, [](double t) { return -t * (t - 2); }},
        {Ease::InOutQuad, [](double t) { t *= 2; if (t < 1) return 0.5 * t * t; t -= 1; return -0.5 * (t * (t - 2) - 1); }},
        {Ease::InCubic, [](double t) { return t * t * t; }},
        {Ease::OutCubic, [](double t) { t -= 1; return t * t * t + 1; }},
        {Ease::InOutCubic, [](double t) { t *= 2; if (t < 1) return 0.5 * t * t * t; t -= 2; return 0.5 * (t * t * t + 2); }},
        {Ease::InQuart, [](double t) { return t * t * t * t; }},
        {Ease::OutQuart, [](double t) { t -= 1; return -(t * t * t * t - 1); }},
        {Ease::InOutQuart, [](double t) { t *= 2; if (t < 1) return 0.5 * t * t * t * t; t -= 2; return -0.5 * (t * t * t * t - 2); }},
        {Ease::InQuint, [](double t) { return t * t * t * t * t; }},
        {Ease::OutQuint, [](double t) { t -= 1; return t * t * t * t * t + 1; }},
        {Ease::InOutQuint, [](double t) { t *= 2; if (t < 1) return 0.5 * t * t * t * t * t; t -= 2; return 0.5 * (t * t * t * t * t + 2); }},
        {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
        {Ease::OutExpo, [](double t) { return t == 1 ? 1 : -std::pow(2, -10 * t) + 1; }},
        {Ease::InOutExpo, [](double t) {
             // Both ends are pinned because an exponential never reaches its limit: the halves
             // would give about 0.0005 at 0 and 0.9995 at 1.
             if (t == 0) return 0.0;
             if (t == 1) return 1.0;
             t *= 2;
             if (t < 1) return 0.5 * std::pow(2, 10 * (t - 1));
             t -= 1;
             return 0.5 * (-std::pow(2, -10 * t) + 2);
         }},
        {Ease::InCirc, [](double t) { return -(std::sqrt(1 - t * t) - 1); }},
        {Ease::OutCirc, [](double t) { t -= 1; return std::sqrt(1 - t * t); }},
        {Ease::InOutCirc, [](double t) { t *= 2; if (t < 1) return -0.5 * (std::sqrt(1 - t * t) - 1); t -= 2; return 0.5 * (std::sqrt(1 - t * t) + 1); }},
        {Ease::InBack, [](double t) { return t * t * ((kS + 1) * t - kS); }},
        {Ease::OutBack, [](double t) { t -= 1; return t * t * ((kS + 1) * t + kS) + 1; }},
        {Ease::InOutBack, [](double t) {
             // The in-out form widens the overshoot to about 2.595, and both halves must use the
             // same s to mirror each other.
             const double s = kS * 1.525;
             t *= 2;
             if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
             // Doubled time runs from 1 to 2 in this half; subtracting 2 makes it -1 to 0, so the
             // curve settles on 1.
             t -= 2;
             return 0.5 * (t * t * ((s + 1) * t + s) + 2);
         }},
        {Ease::InBounce, [](double t) { return 1 - OutBounceRef(1 - t); }},
        {Ease::OutBounce, [](double t) { return OutBounceRef(t); }},
        {Ease::InOutBounce, [](double t) { return t < 0.5 ? (1 - OutBounceRef(1 - 2 * t)) * .5 : OutBounceRef(2 * t - 1) * .5 + .5; }},
        {Ease::InElastic, [](double t) { return InElasticRef(t, 0.3); }},
        {Ease::OutElastic, [](double t) { return OutElasticRef(t, 0.3); }},
        {Ease::InOutElastic, [](double t) {
             if (t == 0) return 0.0;
             if (t == 1) return 1.0;
             // The in-out form stretches the period to 0.45, and s follows it as a quarter of
             // that.
             const double p = 0.3 * 1.5, s = p / 4;
             // Time now runs from -1 to 1 with the midpoint at 0, where both branches give 0.5 and
             // so join without a jump.
             t = t * 2 - 1;
             if (t < 0) return -.5 * (std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
             return std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * .5 + 1;
         }},
        {Ease::Punch, [](double t) { return (t == 0 || t == 1) ? 0 : std::pow(2, -10 * t) * std::sin(2 * kPi * t / 0.3); }},
    };
    return refs;
}

TEST(EaseTest, EveryCurveMatchesItsFormula) {
    // The samples include both ends, points on either side of the in-out switch at 0.5, and points
    // in each of the four bounce arcs, which change at about 0.364, 0.727 and 0.909.
    const double points[] = {0, 0.05, 0.1, 0.2, 0.25, 0.3, 0.45, 0.5, 0.55, 0.7, 0.75, 0.9, 0.95, 1};
    ASSERT_EQ(References().size(), engine::kEaseNames.size()) << "a curve has no reference formula";
    // The curve receives t as a float and the formula receives the double, so the tolerance has to
    // absorb that rounding.
    for (const Reference& r : References())
        for (double t : points)
            EXPECT_NEAR(engine::EvaluateEase(r.ease, static_cast<float>(t)), r.f(t), 2e-6)
                << engine::EaseName(r.ease) << " at t = " << t;
}

TEST(EaseTest, ValuesWorkedOutByHand) {
    struct Case { Ease ease; float t; double expected; };
    // These values bypass the reference table, so a slip in a formula there cannot hide here. For
    // InBack at 0.5: 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975.
    const Case cases[] = {
        {Ease::InOutQuad, 0.25f, 0.125},
        {Ease::InOutCubic, 0.25f, 0.0625},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75)},
        {Ease::OutBounce, 0.5f, 0.765625},
        {Ease::InBack, 0.5f, -0.0876975},
        {Ease::OutElastic, 0.5f, 1.015625},  // 2^-5 * sin(17 pi / 6) + 1
        {Ease::OutExpo, 0.5f, 1 - 1.0 / 32},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::EvaluateEase(c.ease, c.t), c.expected, 1e-6) << engine::EaseName(c.ease);
}

TEST(EaseTest, InMirrorsOutAndInOutIsPointSymmetric) {
    for (size_t family = 0; family < 10; ++family) {
        // Depends on the enum's order: after value 0 come ten families of three, in, out, in-out.
        // Family 0 is values 1 to 3 and family 9 is 28 to 30; an enumerator inserted among them
        // would pair unrelated curves.
        const auto in = static_cast<Ease>(1 + family * 3), out = static_cast<Ease>(2 + family * 3),
                   inOut = static_cast<Ease>(3 + family * 3);
        // 0.0625 is exact in binary, so the 17 samples land on 1 without drift and 1 - t is exact
        // too.
        for (float t = 0; t <= 1.0001f; t += 0.0625f) {
            EXPECT_NEAR(engine::EvaluateEase(in, t), 1 - engine::EvaluateEase(out, 1 - t), 1e-5) << engine::EaseName(in) << " " << t;
            EXPECT_NEAR(engine::EvaluateEase(inOut, t), 1 - engine::EvaluateEase(inOut, 1 - t), 1e-5) << engine::EaseName(inOut) << " " << t;
        }
    }
}

TEST(EaseTest, OvershootShapesTheBackCurves) {
    EXPECT_NEAR(engine::EvaluateEase(Ease::InBack, 0.5f, 0.0f), 0.125, 1e-6);  // no overshoot: cubic
    // A larger overshoot dips deeper below 0: by the formula about -0.162 with 3, against -0.080
    // with the default.
    EXPECT_LT(engine::EvaluateEase(Ease::InBack, 0.3f, 3.0f), engine::EvaluateEase(Ease::InBack, 0.3f));
}

TEST(EaseTest, TimeOutsideTheUnitRangeIsClamped) {
    // OutBack shows clamping clearly, since its formula would give about -4.29 at -0.5 and 1.76 at
    // 1.5.
    EXPECT_EQ(engine::EvaluateEase(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(engine::EvaluateEase(Ease::OutBack, 1.5f), 1.0f);
}

TEST(EaseTest, NamesRoundTrip) {
    for (size_t i = 0; i < engine::kEaseNames.size(); ++i) {
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(engine::ParseEase(engine::kEaseNames[i], parsed)) << engine::kEaseNames[i];
        // The name list must keep the enum's order, because a name's index is its curve's value.
        EXPECT_EQ(static_cast<size_t>(parsed), i);
    }
    // Names are case-sensitive, and a failed parse must leave the caller's value as it was.
    Ease untouched = Ease::OutBounce;
    EXPECT_FALSE(engine::ParseEase("outbounce", untouched));
    EXPECT_EQ(untouched, Ease::OutBounce);
}

TEST(EaseTest, PunchShapeSwingsAndReturns) {
    EXPECT_EQ(engine::PunchShape(0, 4, 1), 0.0f);
    EXPECT_NEAR(engine::PunchShape(1, 4, 1), 0.0f, 1e-6);
    EXPECT_NEAR(engine::PunchShape(0.125f, 4, 1), 0.875f, 1e-6);     // first crest: (1 - t) * sin(pi / 2)
    EXPECT_NEAR(engine::PunchShape(0.375f, 4, 1), -0.625f, 1e-6);    // swing back past the start
    // The third argument scales the backward swing: 0.5 halves the -0.625 above, and 0 leaves no
    // negative part at all.
    EXPECT_NEAR(engine::PunchShape(0.375f, 4, 0.5f), -0.3125f, 1e-6);
    for (float t = 0; t <= 1; t += 0.01f) EXPECT_GE(engine::PunchShape(t, 4, 0), 0.0f);
}

}  // namespace
