#include "platform/tween/TweenManager.h"

namespace engine {
void TweenManager::Advance(UpdateType, float, float) {}
void TweenManager::KillAll(bool) {}
}  // namespace engine
