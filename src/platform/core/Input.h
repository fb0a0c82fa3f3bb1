#pragma once
// The touch list of the frame. Positions are screen pixels, origin bottom left, y up.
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
class TouchTracker {
public:
    void Down(int finger, Vector2 position);
    void Move(int finger, Vector2 position);
    void Up(int finger, Vector2 position);
    void Cancel(int finger);
    bool IsDown(int finger) const;
    // Builds the touches of the next frame from the events since the last call.
    void Collect(std::vector<Touch>& out);
    void Clear() { fingers_.clear(); }

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Pending {
        Kind kind;
        Vector2 position;
    };
    struct Finger {
        bool down = false;
        Vector2 position;
        std::vector<Pending> pending;
    };
    std::map<int, Finger> fingers_;
};

}  // namespace engine
