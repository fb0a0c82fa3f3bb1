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
    if (Finite(p)) fingers_[finger].pending.push_back({Kind::Down, p});
}
void TouchTracker::Move(int finger, Vector2 p) {
    if (Finite(p)) fingers_[finger].pending.push_back({Kind::Move, p});
}
void TouchTracker::Up(int finger, Vector2 p) { fingers_[finger].pending.push_back({Kind::Up, p}); }
void TouchTracker::Cancel(int finger) {
    auto& f = fingers_[finger];
    f.pending.push_back({Kind::Cancel, f.position});
}

bool TouchTracker::IsDown(int finger) const {
    auto it = fingers_.find(finger);
    return it != fingers_.end() && it->second.down;
}

void TouchTracker::Collect(std::vector<Touch>& out) {
    out.clear();
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        size_t used = 0;
        if (!f.down) {
            // Skip stray moves and lifts of a finger that is not down; a press starts a touch.
            while (used < f.pending.size() && f.pending[used].kind != Kind::Down) ++used;
            if (used < f.pending.size()) {
                f.down = true;
                f.position = f.pending[used].position;
                out.push_back({it->first, TouchPhase::Began, f.position, {}});
                ++used;
            }
        } else {
            Vector2 start = f.position;
            TouchPhase phase = TouchPhase::Stationary;
            for (; used < f.pending.size(); ++used) {
                const Pending& p = f.pending[used];
                if (p.kind == Kind::Down) continue;  // already down: a repeated press is a move
                if (Finite(p.position)) f.position = p.position;
                if (p.kind == Kind::Move) {
                    phase = TouchPhase::Moved;
                    continue;
                }
                phase = p.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                f.down = false;
                ++used;
                break;
            }
            if (phase == TouchPhase::Moved && f.position == start) phase = TouchPhase::Stationary;
            out.push_back({it->first, phase, f.position, f.position - start});
        }
        f.pending.erase(f.pending.begin(), f.pending.begin() + static_cast<long>(used));
        if (!f.down && f.pending.empty())
            it = fingers_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
