/*
 * Runs tween sequences frame by frame and checks what their targets look like at chosen moments.
 * Each test chains tweens, intervals or callbacks into a sequence, advances time through the
 * fixture, then compares transforms, callback counters or the number of live tweens with values
 * worked out from the timeline. Parts are added before time moves on, since a sequence that has
 * started refuses more intervals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"
#include "platform/core/Transform.h"

namespace hayloft::test {
namespace {

using engine::Ease;
using engine::LoopType;
using engine::TweenHandle;
using engine::Vector3;
namespace tween = engine::tween;

using SequenceTest = TweenFixture;

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbackOnOneTimeline) {
    auto* t = Object("Car")->transform();
    auto* horn = Probe("Horn");
    std::vector<int> callbackFrames;
    int completed = 0;
    // Counted here so that the callback can record the frame it fires in; stepTo raises it before
    // stepping for that reason.
    int frame = 0;
    //   0 ..... 1 ..... 1.5 .... 2.5
    //   move x            move y
    //   scale (0.5)
    //     volume (0.25 .. 0.75)
    //                 ^ callback at 1.5
    engine::Sequence* s = tween::Sequence();
    // Append and AppendInterval extend the end, Join shares the start of the part appended last,
    // and Insert takes a time from the sequence's start. Only the first two add length here: 1 +
    // 0.5 + 1 = 2.5.
    s->Append(tween::MoveLocal(t, {1, 0, 0}, 1))
        ->Join(tween::Scale(t, 2.0f, 0.5f))
        ->AppendInterval(0.5f)
        ->AppendCallback([&] { callbackFrames.push_back(frame); })
        ->Append(tween::MoveLocal(t, {1, 1, 0}, 1)->SetEase(Ease::InQuad))
        ->Insert(0.25f, tween::Float(horn, "volume", 1, 0.5f))
        ->OnComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    EXPECT_EQ(tweens().count(), 1u) << "the parts belong to the sequence";

    // Takes a time from the start of the test, not a step length. Adding 0.5 rounds to the nearest
    // frame, so a division that falls just short does not lose one.
    auto stepTo = [&](double seconds) {
        while (frame < static_cast<int>(seconds / kFrame + 0.5)) {
            ++frame;
            h.Step(1);
        }
    };
    stepTo(0.5);
    ExpectNear(t->localPosition(), {0.5f, 0, 0});
    ExpectNear(t->localScale(), {2, 2, 2});
    EXPECT_FLOAT_EQ(horn->volume, 0.5f);
    // At 64 frames a second, the quarter second from 0.25 to 0.5 is 16 writes.
    EXPECT_EQ(horn->writes, 16);  // written from 0.25 s on, not before
    stepTo(1.25);
    ExpectNear(t->localPosition(), {1, 0, 0});  // in the interval
    EXPECT_FLOAT_EQ(horn->volume, 1.0f);
    EXPECT_TRUE(callbackFrames.empty());
    stepTo(2);
    ASSERT_EQ(callbackFrames, std::vector<int>{96});  // exactly at 1.5 s
    // The second move starts from where the first ended, read when it was reached.
    ExpectNear(t->localPosition(), {1, 0.25f, 0});
    EXPECT_EQ(completed, 0);
    stepTo(2.5);
    ExpectNear(t->localPosition(), {1, 1, 0});
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(SequenceTest, LoopsRestartOrPingPong) {
    struct Case {
        LoopType type;
        float endX;
        int callbacks;  // the callback sits at 0.5 s of a 1 s sequence
    };
    // Three yoyo legs go forward, back and forward, so both types end at 2. The callback is passed
    // once per loop in either direction.
    const Case cases[] = {{LoopType::Restart, 2, 3}, {LoopType::Yoyo, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* t = Object("Swing")->transform();
        int called = 0, steps = 0;
        tween::Sequence()
            ->Append(tween::MoveLocal(t, {1, 0, 0}, 0.5f))
            ->AppendCallback([&] { ++called; })
            ->Append(tween::MoveLocal(t, {2, 0, 0}, 0.5f))
            ->SetLoops(3, c.type)
            ->OnStepComplete([&] { ++steps; });
        Seconds(1.25);
        // Second loop, a quarter in: restarted from 0, or on the way back from 2.
        ExpectNear(t->localPosition(), {c.type == LoopType::Restart ? 0.5f : 1.5f, 0, 0});
        // This takes the total to 3.25 s, past the three loops, so the sequence is done before the
        // counters its lambdas refer to go out of scope.
        Seconds(2);
        ExpectNear(t->localPosition(), {c.endX, 0, 0});
        EXPECT_EQ(called, c.callbacks);
        EXPECT_EQ(steps, 3);
        engine::DestroyImmediate(t->gameObject());
    }
    // Two ping-pong legs come back to the start.
    auto* t = Object("Swing")->transform();
    tween::Sequence()->Append(tween::MoveLocal(t, {4, 0, 0}, 0.5f))->SetLoops(2, LoopType::Yoyo);
    Seconds(1.5);
    ExpectNear(t->localPosition(), {0, 0, 0});
}

TEST_F(SequenceTest, KillingThroughAPartsTargetEndsTheWholeSequence) {
    auto* t = Object("Hen")->transform();
    int called = 0;
    TweenHandle s = tween::Sequence()
                        ->AppendInterval(0.25f)
                        ->Append(tween::Scale(t, 2.0f, 0.5f))
                        ->AppendCallback([&] { ++called; });
    // The sequence is found through its part's target even though the scale has not begun yet.
    EXPECT_EQ(tween::TweensOf(t), 1);
    Seconds(0.5);
    EXPECT_EQ(tween::KillTweensOf(t), 1);
    EXPECT_FALSE(s.IsActive());
    // Runs well past 0.75 s, where the callback would have fired.
    Seconds(1);
    EXPECT_EQ(called, 0);

    // Completing instead runs everything to the end, callbacks included.
    tween::Sequence()->Append(tween::Scale(t, 3.0f, 0.5f))->AppendCallback([&] { ++called; });
    Seconds(0.25);
    // The second argument asks for completion, and the game object finds the tween as its
    // transform does.
    EXPECT_EQ(tween::KillTweensOf(t->gameObject(), true), 1);
    ExpectNear(t->localScale(), {3, 3, 3});
    EXPECT_EQ(called, 1);
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
    auto* t = Object("Hen")->transform();
    int after = 0;
    // Both callbacks sit at 0.25 s. The kill in the first must take effect at once, within the
    // same update, so neither the second callback nor the last move runs.
    tween::Sequence()
        ->Append(tween::MoveLocal(t, {1, 0, 0}, 0.25f))
        ->AppendCallback([&] { tween::KillTweensOf(t); })
        ->AppendCallback([&] { ++after; })
        ->Append(tween::MoveLocal(t, {5, 0, 0}, 0.25f));
    Seconds(1);
    EXPECT_EQ(after, 0);
    ExpectNear(t->localPosition(), {1, 0, 0});
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(SequenceTest, PartsMustBeFreshAndTheSequenceUnstarted) {
    auto* t = Object("Cow")->transform();
    engine::Tween* running = tween::MoveLocal(t, {1, 0, 0}, 1);
    Seconds(0.25);
    // Append still returns the sequence after a refusal, so s can be used below, but the refused
    // tween adds no length.
    engine::Sequence* s = tween::Sequence()->Append(running);
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Warning,
                         "Sequence: Append refused, the tween has already run or belongs to a sequence"));
    EXPECT_TRUE(running->IsPlaying()) << "a refused tween goes on by itself";
    s->Append(tween::Scale(t, 2.0f, 0.5f))->Append(tween::Rotate(t, {0, 0, 90}, 0.5f)->SetLoops(-1));
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Warning, "Cow: a tween looping forever runs once inside a sequence"));
    // The scale's 0.5 s plus one pass of the endless rotation.
    EXPECT_FLOAT_EQ(s->Duration(), 1.0f);
    Seconds(0.25);
    s->AppendInterval(1);
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Warning, "Sequence: intervals cannot be added once the sequence has started or is nested"));
    EXPECT_FLOAT_EQ(s->Duration(), 1.0f);
}

TEST_F(SequenceTest, NestedSequencesAndDelays) {
    auto* t = Object("Bird")->transform();
    engine::Sequence* inner = tween::Sequence()
                                  ->Append(tween::MoveLocal(t, {1, 0, 0}, 0.25f))
                                  ->Append(tween::MoveLocal(t, {1, 1, 0}, 0.25f));
    // The outer delay ends at 0.5 s and the scale's own at 0.75; the scale then runs to 1.25, and
    // the two inner legs of 0.5 s each end at 2.25.
    tween::Sequence()->Append(tween::Scale(t, 2.0f, 0.5f)->SetDelay(0.25f))->Append(inner->SetLoops(2, LoopType::Yoyo))->SetDelay(0.5f);
    Seconds(0.5 + 0.25);
    ExpectNear(t->localScale(), {1, 1, 1});  // the sequence's delay, then the scale's own
    Seconds(0.25);
    ExpectNear(t->localScale(), {1.5f, 1.5f, 1.5f});
    // Now at 1.625 s, 0.375 s into the inner sequence: its second move is half done.
    Seconds(0.25 + 0.375);
    ExpectNear(t->localPosition(), {1, 0.5f, 0});
    // At 1.875 s the return leg is 0.125 s old, which mirrors to the same 0.375 s point.
    Seconds(0.25);
    ExpectNear(t->localPosition(), {1, 0.5f, 0});  // coming back in the inner yoyo
    Seconds(0.5);
    ExpectNear(t->localPosition(), {0, 0, 0});
    EXPECT_EQ(tweens().count(), 0u);
}

}  // namespace
}  // namespace hayloft::test
