// The Helper: one instance with two hands, which hand a request takes, and hiding them.
#include <gtest/gtest.h>

#include "platform/render/SpriteRenderer.h"
#include "HintWorld.h"

#include "platform/physics/Collider2D.h"

using namespace engine;
using hint_world::HintWorld;
using hint_world::Outcome;

namespace {

using HelperHands = HintWorld;

TEST_F(HelperHands, BuiltWithTwoHiddenHandsDrawnOverEverything) {
    EXPECT_EQ(Helper::instance.get(), helper);
    for (TapIndicator* hand : {first(), second()}) {
        // The null checks on the hand and its sprite are ASSERTs because the lines after them
        // dereference the pointer.
        ASSERT_NE(hand, nullptr);
        EXPECT_FALSE(Visible(hand));
        auto* sprite = hand->GetComponent<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->sprite(), nullptr) << "the hand art loads";
        EXPECT_EQ(sprite->sortingLayerName(), "UI Overlay");
        EXPECT_EQ(hand->gameObject()->layer(), 2) << "never taken for the object under a touch";
        EXPECT_NE(hand->GetComponent<Collider2D>(), nullptr) << "its touch area";
    }
    EXPECT_EQ(h.CountLogs("Missing asset"), 0);
}

TEST_F(HelperHands, TwoHintsAtOnceUseTheTwoHands) {
    Outcome a, b, c;
    // No type is given here, and the check below expects Tap, so Tap is the default.
    Helper::DisplayIndicator({.at = {-2, 0, 0}, .onExpire = a.Callback()});
    Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                              .at = {2, 0, 0},
                              .to = Vector3{2, 3, 0},
                              .onExpire = b.Callback()});
    EXPECT_TRUE(Visible(first()));
    EXPECT_TRUE(Visible(second()));
    EXPECT_EQ(first()->type(), TapIndicator::EType::Tap);
    EXPECT_EQ(second()->type(), TapIndicator::EType::Drag);

    // Only the first hint has to run out here. The drag must still be showing, so that the next
    // request finds one free hand and one busy hand.
    ASSERT_TRUE(UntilCalls(a, 1, 8));
    EXPECT_TRUE(b.calls.empty()) << "each hand reports to its own caller";
    EXPECT_TRUE(Visible(second()));
    Helper::DisplayIndicator({.at = {0, 0, 0}, .onExpire = c.Callback()});
    EXPECT_TRUE(Visible(first())) << "a free first hand is taken again";
    // The first hint was at x = -2, so x = 0 shows that the hand took up the new request.
    EXPECT_EQ(first()->transform()->position(), (Vector3{0, 0, 0}));
}

TEST_F(HelperHands, StopHelpingHidesBothHandsWithoutCallbacks) {
    Outcome a, b;
    Helper::DisplayIndicator({.at = {-2, 0, 0}, .onExpire = a.Callback()});
    // The second hint goes through the other display call, so stopping is checked for both kinds
    // of request.
    Helper::DisplayIndicatorRotate({2, 0, 0}, {2, 1, 0}, 360, 120, 1, b.Callback());
    h.StepSeconds(0.5);
    Helper::StopHelping();
    EXPECT_FALSE(Visible(first()));
    EXPECT_FALSE(Visible(second()));
    // A hint that was merely hidden but still timing would get the chance to run out here and call
    // back.
    h.StepSeconds(8);
    EXPECT_TRUE(a.calls.empty());
    EXPECT_TRUE(b.calls.empty());
}

TEST_F(HelperHands, PausingOrResumingTheAppHidesTheHandsWithoutCallbacks) {
    // Pausing comes first, so the second pass is a real resume. That pass also needs the first
    // hand to be free again after being hidden.
    for (bool paused : {true, false}) {
        Outcome o;
        Helper::DisplayIndicator({.at = {0, 0, 0}, .onExpire = o.Callback()});
        h.StepSeconds(0.2);
        h.driver().platform().Pause(paused);
        h.Step();
        EXPECT_FALSE(Visible(first())) << paused;
        h.StepSeconds(7);
        EXPECT_TRUE(o.calls.empty()) << paused;
    }
}

TEST_F(HelperHands, ASecondHelperRemovesItself) {
    Helper* extra = BuildHelper(nullptr);
    // Taken before the step, because extra dangles once its object is destroyed, while the Ref
    // then tests false.
    Ref<GameObject> extraObject = extra->gameObject();
    h.Step();
    EXPECT_FALSE(extraObject) << "destroyed with its hands";
    // The extra one's removal must leave the static instance pointing at the first Helper.
    EXPECT_EQ(Helper::instance.get(), helper);
}

// A plain TEST, since the HelperHands fixture comes with a Helper of its own.
TEST(HelperAlone, StaticCallsWithoutAHelperDoNoHarm) {
    hayloft::test::Harness h;
    h.BuildScene("Empty", [](Scene&) {});
    Outcome o;
    Helper::DisplayIndicator({.at = {0, 0, 0}, .onExpire = o.Callback()});
    Helper::DisplayIndicatorRotate({0, 0, 0}, {0, 1, 0}, 360, 120, 1, o.Callback());
    Helper::HideIndicator();
    Helper::CleanUp();
    Helper::StopHelping();
    // One message for each of the two display calls; hiding, cleaning up and stopping stay silent.
    EXPECT_EQ(h.CountLogs("No Helper to show a hint with!"), 2);
    // A refused request drops its callback, so a caller must not count on hearing back.
    EXPECT_TRUE(o.calls.empty());
}

}  // namespace
