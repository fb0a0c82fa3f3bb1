// The touch tracker: positions that are no place on a screen never reach the frame's touches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

}  // namespace
