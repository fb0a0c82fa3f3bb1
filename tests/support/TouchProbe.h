#pragma once
// TouchProbe: what a child's tap on a thing makes happen, watched frame by frame: the sounds that
// started anywhere under a scene root, and whether the thing or anything under it moved (its
// place, turn or size changed).
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "support/Harness.h"

namespace hayloft::test {

struct TouchAnswer {
    std::vector<std::string> sounds;  // clip names of the sounds started
    std::vector<std::string> moved;   // names of the objects that moved
    bool answered() const { return !sounds.empty() && !moved.empty(); }
    std::string Describe() const;
};

// Taps at screen (held Harness::kTapSeconds) and watches until watchSeconds after the lift.
TouchAnswer TapAndWatch(Harness& h, engine::GameObject* sceneRoot, engine::GameObject* thing, engine::Vector2 screen,
                        double watchSeconds = 0.4);

}  // namespace hayloft::test
