// The hint hand: tap, drag and circle routines, their timing and end, and dismissal by touch.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Tweens.h"
#include "HintWorld.h"

using namespace engine;
using hint_world::HintWorld;
using hint_world::Outcome;

namespace {

using HintHand = HintWorld;

// One repetition is two taps of 1 s each (0.5 s down, 0.5 s up) and a 0.15 s pause, 2.15 s in all.
// An override of -1 leaves the hand's own count in force, here three: 3 x 2.15 = 6.45 s.
TEST_F(HintHand, TapHintPlaysDoubleTapsThenReportsThatItRanOut) {
    struct Case {
        int overrideIterations;
        float seconds;
    };
    // The cases share one hand, so the later ones also show that a hand that ran out can be
    // displayed again.
    for (Case c : {Case{-1, 6.45f}, Case{1, 2.15f}, Case{2, 4.3f}}) {
        SCOPED_TRACE(c.overrideIterations);
        Outcome o;
        const float t0 = Now();
        Helper::DisplayIndicator({.at = {2, 1, 3}, .onExpire = o.Callback(), .iterations = c.overrideIterations});
        ASSERT_TRUE(Visible(first()));
        EXPECT_EQ(first()->type(), TapIndicator::EType::Tap);
        EXPECT_EQ(first()->transform()->position(), (Vector3{2, 1, 0})) << "placed at the start, z 0";

        h.StepSeconds(0.5);
        EXPECT_NEAR(first()->transform()->localScale().x, 0.75f, 0.01f) << "pressed after half a second";
        h.StepSeconds(0.5);
        EXPECT_NEAR(first()->transform()->localScale().x, 1.0f, 0.01f) << "released";

        ASSERT_TRUE(UntilCalls(o, 1, 10));
        EXPECT_FALSE(o.calls[0].fromUserInput);
        // The lower bound forgives only float rounding, since a hint may end some frames late but
        // not early; the upper one allows 4 / 64 = 0.0625 s.
        EXPECT_GE(o.calls[0].at - t0, c.seconds - 0.001f);
        EXPECT_LE(o.calls[0].at - t0, c.seconds + 4 * kFrame) << "a frame of slack per repetition";
        EXPECT_FALSE(Visible(first()));
        h.StepSeconds(1);
        EXPECT_EQ(o.calls.size(), 1u);
    }
}

// The fields are written after the hand was built, so they must be read when it is displayed.
// scaleDuration covers press and release together: with 2, the press is complete after 1 s.
TEST_F(HintHand, TunedValuesSetAfterBuildingAreUsed) {
    first()->scaleDown = 0.5f;
    first()->scaleDuration = 2;
    first()->iterations = 1;
    Outcome o;
    const float t0 = Now();
    Helper::DisplayIndicator({.at = {0, 0, 0}, .onExpire = o.Callback()});
    h.StepSeconds(1);
    EXPECT_NEAR(first()->transform()->localScale().x, 0.5f, 0.01f);
    ASSERT_TRUE(UntilCalls(o, 1, 6));
    EXPECT_NEAR(o.calls[0].at - t0, 4.15f, 2 * kFrame) << "one repetition of two 2 s taps and the pause";
}

// One drag lasts 0.5 + 0.15 + 1 + 0.5 + 2 = 4.15 s, and three of them make the 12.45 s expected at
// the end. If the target's z of 4 counted as distance, the move would be about 6.4 units and take
// 1.28 s.
TEST_F(HintHand, DragHintPressesMovesReleasesAndRests) {
    Outcome o;
    const float t0 = Now();
    // Checkpoints are measured from t0, not from one another, so rounding to whole frames does not
    // add up.
    auto at = [&](float seconds) { h.RunUntil([&] { return Now() - t0 >= seconds; }); };
    Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                              .at = {-3, 0, 0},
                              .to = Vector3{2, 0, 4},
                              .onExpire = o.Callback()});
    EXPECT_EQ(first()->type(), TapIndicator::EType::Drag);
    // Each drag: 0.5 press, 0.15 pause, the move (5 units at 5 units/s), 0.5 release, 2 rest.
    at(0.6f);
    EXPECT_NEAR(first()->transform()->position().x, -3, 1e-4) << "pressed, then a short pause";
    EXPECT_NEAR(first()->transform()->localScale().x, 0.75f, 0.01f);
    // The move starts at 0.65 s, so this is 0.5 s into it: -3 + 0.5 x 5 = -0.5. One frame covers 5
    // / 64 = 0.08 units, which the tolerance of 0.1 takes in.
    at(1.15f);
    EXPECT_NEAR(first()->transform()->position().x, -0.5f, 0.1f) << "halfway through the move";
    at(1.66f);
    EXPECT_NEAR(first()->transform()->position().x, 2, 1e-4);
    EXPECT_EQ(first()->transform()->position().z, 0) << "the target's z is not used";
    at(2.2f);
    EXPECT_NEAR(first()->transform()->localScale().x, 1, 0.01f) << "released at the target";
    at(4.0f);
    EXPECT_NEAR(first()->transform()->position().x, 2, 1e-4) << "resting there";
    at(4.2f);
    EXPECT_NEAR(first()->transform()->position().x, -3, 1e-4) << "the second drag starts over";
    ASSERT_TRUE(UntilCalls(o, 1, 10));
    EXPECT_FALSE(o.calls[0].fromUserInput);
    EXPECT_NEAR(o.calls[0].at - t0, 12.45f, 4 * kFrame);
}

// The radius is the distance from start to centre, 2 here, and 360 degrees at 120 per second take
// 3 s.
TEST_F(HintHand, RotateHintCirclesOnceFromItsStartPoint) {
    Outcome o;
    const float t0 = Now();
    // Start left of the centre: the circle must begin where it is asked to.
    Helper::DisplayIndicatorRotate({1, 1, 0}, {-1, 1, 0}, 360, 120, 1, o.Callback());
    EXPECT_EQ(first()->type(), TapIndicator::EType::Rotate);
    EXPECT_NEAR(first()->transform()->position().x, -1, 1e-4);
    EXPECT_NEAR(first()->transform()->position().y, 1, 1e-4);
    h.StepSeconds(0.75);  // a quarter turn clockwise: on top of the centre
    Vector3 p = first()->transform()->position();
    EXPECT_NEAR(p.x, 1, 0.06f);
    EXPECT_NEAR(p.y, 3, 0.06f);
    // Twenty rounds of 4 frames are 1.25 s, which ends 2 s into the 3 s turn, so the radius is
    // sampled while the hand still moves.
    for (int i = 0; i < 20; ++i) {
        h.Step(4);
        if (!Visible(first())) break;
        EXPECT_NEAR(Vector3::Distance(first()->transform()->position(), {1, 1, 0}), 2, 1e-3);
    }
    ASSERT_TRUE(UntilCalls(o, 1, 4));
    EXPECT_FALSE(o.calls[0].fromUserInput);
    EXPECT_NEAR(o.calls[0].at - t0, 3, 2 * kFrame);

    // No frame is stepped between this display and its checks, so the report has to come from
    // inside the call itself.
    Outcome none;
    Helper::DisplayIndicatorRotate({0, 0, 0}, {0, 1, 0}, 360, 120, 0, none.Callback());
    EXPECT_EQ(none.calls.size(), 1u) << "no sweep: it ends at once";
    EXPECT_FALSE(Visible(first()));
}

TEST_F(HintHand, StopHidesAtOnceAndCallsBackOnlyWhenAsked) {
    Outcome o;
    Helper::DisplayIndicator({.at = {0, 0, 0}, .onExpire = o.Callback()});
    h.StepSeconds(0.3);
    first()->Stop(false, false);
    EXPECT_FALSE(Visible(first()));
    EXPECT_FALSE(first()->chain().IsActive());
    // Longer than the 6.45 s of a full hint, so a report that was merely delayed would be caught
    // too.
    h.StepSeconds(8);
    EXPECT_TRUE(o.calls.empty()) << "a stopped hand never reports";

    // The same Outcome is still empty here, so the single call counted below comes from this Stop,
    // before any frame passes.
    Helper::DisplayIndicator({.at = {0, 0, 0}, .onExpire = o.Callback()});
    first()->Stop(true, true);
    ASSERT_EQ(o.calls.size(), 1u);
    EXPECT_TRUE(o.calls[0].fromUserInput);
}

// About 6 s of the hint remain when its tweens die, so a report within 0.5 s shows that the hand
// noticed the loss and did not wait out its time.
TEST_F(HintHand, AHandWhoseChainIsKilledElsewhereEndsAsRunOut) {
    Outcome o;
    Helper::DisplayIndicator({.at = {0, 0, 0}, .onExpire = o.Callback()});
    h.StepSeconds(0.3);
    tween::KillAll();
    ASSERT_TRUE(UntilCalls(o, 1, 0.5));
    EXPECT_FALSE(o.calls[0].fromUserInput);
    EXPECT_FALSE(Visible(first())) << "not left frozen on screen";
}

// The hand's sprite hangs from the fingertip (its pivot): (2, 1) plus this is on the hand.
constexpr Vector2 kOnHand{0.3f, -0.6f};

// The touch lands at (2.3, 0.4), which is 15 pixels right of the fingertip and 30 below it.
TEST_F(HintHand, TapHintTouchedOnTheHandEndsAQuarterSecondLaterReportingTrue) {
    Outcome o;
    Helper::DisplayIndicator({.at = {2, 1, 0}, .onExpire = o.Callback()});
    h.StepSeconds(0.3);
    TouchDown({2 + kOnHand.x, 1 + kOnHand.y});
    const float touched = Now();
    EXPECT_TRUE(first()->isEnding());
    TouchUp({2 + kOnHand.x, 1 + kOnHand.y});
    ASSERT_TRUE(UntilCalls(o, 1, 1));
    EXPECT_TRUE(o.calls[0].fromUserInput);
    EXPECT_NEAR(o.calls[0].at - touched, 0.25f, 2 * kFrame);
    EXPECT_FALSE(Visible(first()));
    // Long enough for the remaining repetitions to have run out, which must not add a second
    // report.
    h.StepSeconds(7);
    EXPECT_EQ(o.calls.size(), 1u);
}

TEST_F(HintHand, TapHintTouchedElsewhereGoesOn) {
    Outcome o;
    Helper::DisplayIndicator({.at = {2, 1, 0}, .onExpire = o.Callback()});
    h.StepSeconds(0.3);
    TouchDown({-5, -4});
    TouchUp({-5, -4});
    EXPECT_FALSE(first()->isEnding());
    h.StepSeconds(3);  // also after the first full repetition a tap hint needs the hand
    TouchDown({-5, -4});
    TouchUp({-5, -4});
    // Twice the quarter second a dismissal takes, so a touch that had counted would have hidden
    // the hand by now.
    h.StepSeconds(0.5);
    EXPECT_TRUE(Visible(first()));
    EXPECT_TRUE(o.calls.empty());
    ASSERT_TRUE(UntilCalls(o, 1, 4));
    EXPECT_FALSE(o.calls[0].fromUserInput);
}

// At 1 s the hand is in the middle of its first move, far from the touched point.
TEST_F(HintHand, DragHintTouchedAnywhereAfterItsFirstFullDragIsDismissed) {
    Outcome o;
    Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                              .at = {-3, 0, 0},
                              .to = Vector3{2, 0, 0},
                              .onExpire = o.Callback()});
    h.StepSeconds(1);
    TouchDown({-5, -4});
    TouchUp({-5, -4});
    h.StepSeconds(0.5);
    EXPECT_TRUE(Visible(first())) << "before the first full drag only the hand counts";
    EXPECT_TRUE(first()->waitingForOneShow());

    // From here the same touch that was ignored before ends the hint; the true flag tells this
    // apart from running out.
    h.RunUntil([&] { return !first()->waitingForOneShow(); });
    TouchDown({-5, -4});
    TouchUp({-5, -4});
    ASSERT_TRUE(UntilCalls(o, 1, 1));
    EXPECT_TRUE(o.calls[0].fromUserInput);
}

// Centre and start coincide, so the radius is 0 and the hand stays put under the finger. The
// checks come well before the 3 s turn ends, while the hand would still be showing untouched.
TEST_F(HintHand, ARotateHintCannotBeTouchedAway) {
    Outcome o;
    Helper::DisplayIndicatorRotate({0, 0, 0}, {0, 0, 0}, 360, 120, 1, o.Callback());
    h.StepSeconds(0.2);
    TouchDown(first()->transform()->position().xy() + kOnHand);
    TouchUp(first()->transform()->position().xy() + kOnHand);
    h.StepSeconds(0.5);
    EXPECT_TRUE(Visible(first()));
    EXPECT_FALSE(first()->isEnding());
}

}  // namespace
