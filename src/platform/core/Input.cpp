#include "platform/core/Input.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Engine.h"

namespace engine {

const std::vector<Touch>& Input::touches() { return Engine::Get().touches(); }

int Input::touchCount() { return static_cast<int>(touches().size()); }

Touch Input::GetTouch(int index) {
    const auto& list = touches();
    if (index < 0 || index >= static_cast<int>(list.size())) throw std::out_of_range("Index out of bounds");
    return list[static_cast<size_t>(index)];
}

namespace {
bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

// A position that is no place on a screen (infinite, NaN) would spread NaN through every camera
// and drag that reads it: such presses and moves are dropped, and such a lift keeps the last place.
void TouchTracker::Down(int finger, Vector2 p) {
    if (!Finite(p)) return;
    Finger& f = fingers_[finger];
    // Already down: a repeated press changes nothing.
    if (f.nowDown) return;
    f.nowDown = true;
    f.now = p;
    if (!f.downAtFrameStart && !f.pressed) {
        f.pressed = true;
        f.pressedAt = p;
    }
}

void TouchTracker::Move(int finger, Vector2 p) {
    auto it = fingers_.find(finger);
    if (!Finite(p) || it == fingers_.end() || !it->second.nowDown) return;
    it->second.now = p;
}

void TouchTracker::Lift(int finger, TouchPhase phase, Vector2 p, bool useLast) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end() || !it->second.nowDown) return;
    Finger& f = it->second;
    if (!useLast && Finite(p)) f.now = p;
    f.nowDown = false;
    f.lifted = true;
    f.lift = {phase, f.now};
}

void TouchTracker::Up(int finger, Vector2 p) { Lift(finger, TouchPhase::Ended, p, false); }
void TouchTracker::Cancel(int finger) { Lift(finger, TouchPhase::Canceled, {}, true); }

bool TouchTracker::IsDown(int finger) const {
    auto it = fingers_.find(finger);
    return it != fingers_.end() && it->second.down;
}

size_t TouchTracker::queuedPhases(int finger) const {
    auto it = fingers_.find(finger);
    return it == fingers_.end() ? 0 : it->second.steps.size();
}

void TouchTracker::Fold(Finger& f) {
    if (!f.downAtFrameStart) {
        // Up before: a press (moves after it show in the frames after), or a tap.
        if (f.pressed) {
            f.steps.push_back({TouchPhase::Began, f.pressedAt});
            if (!f.nowDown) f.steps.push_back(f.lift);
        }
    } else if (!f.nowDown && f.lifted) {
        // Down before: a lift (a lift and a press again leave it down: only a move).
        f.steps.push_back(f.lift);
    }
    // The oldest changes go first, two phases at a time (a press and its lift, or a lift and
    // the next press), so the finger's state stays whole.
    while (f.steps.size() > kMaxQueuedPhases) f.steps.erase(f.steps.begin(), f.steps.begin() + 2);
    f.downAtFrameStart = f.nowDown;
    f.pressed = f.lifted = false;
}

void TouchTracker::Collect(std::vector<Touch>& out) {
    out.clear();
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        Fold(f);
        if (!f.steps.empty()) {
            const Step step = f.steps.front();
            f.steps.pop_front();
            const Vector2 delta = step.phase == TouchPhase::Began ? Vector2{} : step.position - f.position;
            f.down = step.phase == TouchPhase::Began;
            f.position = step.position;
            out.push_back({it->first, step.phase, f.position, delta});
        } else if (f.down) {
            const Vector2 start = f.position;
            f.position = f.now;
            out.push_back({it->first, f.position == start ? TouchPhase::Stationary : TouchPhase::Moved, f.position,
                           f.position - start});
        }
        if (!f.down && !f.nowDown && f.steps.empty())
            it = fingers_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
