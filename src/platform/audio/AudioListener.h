#pragma once
// AudioListener: the global volume and pause of all sound in the current engine. Without an
// engine the setters do nothing and the getters give the defaults (1, not paused).
namespace engine {

class AudioListener {
public:
    // 0..1; changes ramp over a few milliseconds.
    static void SetVolume(float volume);
    static float volume();
    // Paused: everything falls silent and every source's time stands still until resumed.
    static void SetPause(bool paused);
    static bool pause();
};

}  // namespace engine
