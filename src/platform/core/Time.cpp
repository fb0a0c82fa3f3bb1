/*
 * Reads the engine's clock afresh on each call and keeps no state of its own. deltaTime switches
 * to the fixed step while fixed steps run, whereas unscaledDeltaTime does not.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {

namespace {
Engine::Clock& C() { return Engine::Get().clock(); }
}

float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(C().time); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::timeScale() { return C().timeScale; }
// Negative scales become 0, so SetTimeScale(-2) stops scaled time instead of reversing it.
void Time::SetTimeScale(float scale) { C().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
// Subtracts before narrowing to float.
float Time::timeSinceLevelLoad() { return static_cast<float>(C().time - C().levelLoadTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtime); }
int Time::frameCount() { return C().frameCount; }
int Time::targetFrameRate() { return C().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { C().targetFrameRate = fps; }
bool Time::inFixedTimeStep() { return C().inFixedStep; }

}  // namespace engine
