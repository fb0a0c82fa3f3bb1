// The touch tracker: positions that are no place on a screen never reach the frame's touches,
// and what a finger does between two frames is one change, so a chattering panel's backlog is
// bounded and the game never lags behind the finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Input.h"

namespace {

using engine::TouchPhase;
using engine::Vector2;

TEST(TouchTracker, NonFinitePositionsAreIgnoredAndALiftThereEndsWhereTheFingerWas) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    engine::TouchTracker tracker;
    std::vector<engine::Touch> touches;

    // One bad coordinate is enough to drop the whole press, and finger 0 stays free for the proper
    // press further down.
    tracker.Down(0, {nan, 10});
    tracker.Down(1, {10, inf});
    tracker.Collect(touches);
    EXPECT_TRUE(touches.empty()) << "no press at no place";

    tracker.Down(0, {100, 200});
    tracker.Collect(touches);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);

    // Neither move is taken over, not even the good y of the first, so the touch counts as resting
    // at its old place.
    tracker.Move(0, {inf, 200});
    tracker.Move(0, {-inf, nan});
    tracker.Collect(touches);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(touches[0].position, (Vector2{100, 200}));

    tracker.Move(0, {110, 200});
    // The lift itself must count, or the finger would stay down for good. Only its position is
    // dropped: the touch ends at (110, 200), the last good move, 10 to the right of the last
    // collected place.
    tracker.Up(0, {nan, nan});
    tracker.Collect(touches);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[0].position, (Vector2{110, 200}));
    EXPECT_EQ(touches[0].deltaPosition, (Vector2{10, 0}));
    EXPECT_FALSE(tracker.IsDown(0));
}

// What one finger does between frames, and the phases the frames after show.
struct FoldCase {
    const char* name;
    bool downBefore;     // the finger is held (and shown so) when the events come
    const char* events;  // d press, m move, u lift, c cancel; each at a new x
    std::vector<TouchPhase> phases;  // one a frame; the last is followed by nothing
};

std::string Name(TouchPhase p) {
    const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    return names[static_cast<int>(p)];
}

TEST(TouchTracker, WhatAFingerDidBetweenTwoFramesIsOneChange) {
    const FoldCase cases[] = {
        {"press", false, "d", {TouchPhase::Began, TouchPhase::Stationary}},
        {"press and drag", false, "dmm", {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary}},
        {"tap", false, "du", {TouchPhase::Began, TouchPhase::Ended}},
        {"many taps", false, "dudududu", {TouchPhase::Began, TouchPhase::Ended}},
        {"taps then a press", false, "dudud", {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary}},
        {"stray move and lift", false, "mu", {}},
        {"lift", true, "mu", {TouchPhase::Ended}},
        {"cancel", true, "c", {TouchPhase::Canceled}},
        {"lift and press again", true, "ud", {TouchPhase::Moved, TouchPhase::Stationary}},
        {"chatter, then lifted", true, "ududu", {TouchPhase::Ended}},
        {"press again while held", true, "d", {TouchPhase::Stationary}},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TouchTracker tracker;
        std::vector<engine::Touch> touches;
        float x = 100;
        if (c.downBefore) {
            tracker.Down(3, {x, 50});
            tracker.Collect(touches);
        }
        for (const char* e = c.events; *e; ++e) {
            x += 10;
            if (*e == 'd') tracker.Down(3, {x, 50});
            if (*e == 'm') tracker.Move(3, {x, 50});
            if (*e == 'u') tracker.Up(3, {x, 50});
            if (*e == 'c') tracker.Cancel(3);
        }
        std::vector<std::string> seen;
        for (int frame = 0; frame < 6; ++frame) {
            tracker.Collect(touches);
            if (touches.empty()) break;
            ASSERT_EQ(touches.size(), 1u);
            seen.push_back(Name(touches[0].phase));
            if (touches[0].phase == TouchPhase::Stationary) break;
        }
        std::vector<std::string> expected;
        for (TouchPhase p : c.phases) expected.push_back(Name(p));
        EXPECT_EQ(seen, expected);
    }

    // A tap folded into one frame keeps where it went down and where it lifted.
    engine::TouchTracker tracker;
    std::vector<engine::Touch> touches;
    tracker.Down(0, {10, 10});
    tracker.Move(0, {20, 10});
    tracker.Up(0, {30, 10});
    tracker.Collect(touches);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].position, (Vector2{10, 10}));
    tracker.Collect(touches);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].position, (Vector2{30, 10}));
    EXPECT_EQ(touches[0].deltaPosition, (Vector2{20, 0}));
}

// 20 seconds of a panel tapping 1000 times a second with two fingers, one frame every 1/60 s:
// the game sees a tap every other frame while it lasts, holds no more than a few phases at any
// time, and sees nothing a few frames after the last event.
TEST(TouchTracker, AChatteringPanelNeverBuildsABacklog) {
    engine::TouchTracker tracker;
    std::vector<engine::Touch> touches;
    const int frames = 20 * 60;
    int tapsSeen = 0;
    size_t most = 0;
    double t = 0;
    for (int frame = 0; frame < frames; ++frame) {
        // The taps of this frame's sixtieth of a second.
        for (; t < (frame + 1) / 60.0; t += 0.001) {
            for (int finger = 0; finger < 2; ++finger) {
                Vector2 p{static_cast<float>(100 + frame % 50), static_cast<float>(200 + finger * 100)};
                tracker.Down(finger, p);
                tracker.Up(finger, p);
            }
        }
        tracker.Collect(touches);
        for (const engine::Touch& touch : touches) tapsSeen += touch.phase == TouchPhase::Began ? 1 : 0;
        most = std::max({most, tracker.queuedPhases(0), tracker.queuedPhases(1)});
    }
    EXPECT_LE(most, engine::TouchTracker::kMaxQueuedPhases);
    EXPECT_GE(tapsSeen, frames - 2) << "a tap for each finger every other frame";
    int lagFrames = 0;
    for (;; ++lagFrames) {
        tracker.Collect(touches);
        if (touches.empty()) break;
        ASSERT_LT(lagFrames, 60) << "still touching a second after the last event";
    }
    EXPECT_LE(lagFrames, static_cast<int>(engine::TouchTracker::kMaxQueuedPhases));
    std::cout << "frames of touches after the storm: " << lagFrames << "\n";
    EXPECT_FALSE(tracker.IsDown(0));
    EXPECT_FALSE(tracker.IsDown(1));
}

}  // namespace
