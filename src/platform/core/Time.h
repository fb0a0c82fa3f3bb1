#pragma once
// Frame time, read by game code; written only by the engine's frame function.
namespace engine {

class Time {
public:
    // Scaled seconds of this frame (real frame time capped at 1/3 s, times timeScale).
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled seconds since start-up.
    static float time();
    static float unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    // Scaled seconds since the last replacing scene load (additive loads do not reset it).
    static float timeSinceLevelLoad();
    static float realtimeSinceStartup();
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // True while the fixed steps of a frame run (FixedUpdate reads fixedDeltaTime as deltaTime).
    static bool inFixedTimeStep();
};

}  // namespace engine
