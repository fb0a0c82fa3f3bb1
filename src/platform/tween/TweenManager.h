#pragma once
// Placeholder until the tween engine lands: the frame function advances it at three points.
#include <cstddef>

namespace engine {

enum class UpdateType { Normal, Late, Fixed };

class TweenManager {
public:
    // Advances the tweens of one update type. Real-time tweens use unscaledDt.
    void Advance(UpdateType type, float scaledDt, float unscaledDt);
    void KillAll(bool complete = false);
    size_t count() const { return 0; }
};

}  // namespace engine
