#pragma once
// The touch list of the frame. Positions are screen pixels, origin bottom left, y up.
#include <cstddef>
#include <deque>
#include <map>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 deltaPosition;
};

class Input {
public:
    static const std::vector<Touch>& touches();
    static int touchCount();
    // Throws std::out_of_range for an index outside the list.
    static Touch GetTouch(int index);
};

// Turns raw finger events (from SDL or a script) into per-frame touches. A finger that goes down
// and up between two frames still shows Began in one frame and Ended in the next. Presses and
// moves at a non-finite position are ignored; a lift there ends the touch where it last was.
//
// The backlog is bounded, so what the game sees never lags behind the finger: what a finger did
// between two frames is folded into one change (a press, a lift, or a tap: a press and lift;
// moves only move it; a press after a lift in the same frame keeps it down, a lift after a press
// makes a tap), and of the changes not yet shown (one phase a frame) only the newest
// kMaxQueuedPhases are kept. A chattering panel that taps a thousand times a second is seen
// tapping every other frame, and stops within a few frames of the last event.
class TouchTracker {
public:
    static constexpr size_t kMaxQueuedPhases = 4;

    void Down(int finger, Vector2 position);
    void Move(int finger, Vector2 position);
    void Up(int finger, Vector2 position);
    void Cancel(int finger);
    // Down as the frames so far have shown it.
    bool IsDown(int finger) const;
    // Builds the touches of the next frame from the events since the last call.
    void Collect(std::vector<Touch>& out);
    void Clear() { fingers_.clear(); }
    // Phases of finger received but not yet shown (for tests).
    size_t queuedPhases(int finger) const;

private:
    struct Step {
        TouchPhase phase;  // Began, Ended or Canceled
        Vector2 position;
    };
    struct Finger {
        // As the frames have shown it.
        bool down = false;
        Vector2 position;
        // Changes still to show, one a frame.
        std::deque<Step> steps;
        // The finger as the events left it, and how the events since the last frame began.
        bool nowDown = false;
        Vector2 now;
        bool downAtFrameStart = false;
        bool pressed = false;  // pressed since the last frame
        Vector2 pressedAt;
        bool lifted = false;  // lifted since the last frame
        Step lift{TouchPhase::Ended, {}};
    };
    void Lift(int finger, TouchPhase phase, Vector2 position, bool useLast);
    // The events since the last frame as steps.
    static void Fold(Finger& f);
    std::map<int, Finger> fingers_;
};

}  // namespace engine
