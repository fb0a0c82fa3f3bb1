#pragma once
// AudioDevice: where the mixer's frames go. The SDL device pulls them from its own thread; the
// silent device renders them on the game thread, advanced by the frame clock, so playback,
// playback time and clip ends behave the same without sound hardware (headless runs, tests, a
// machine without a working output).
#include <string>

namespace engine {

class Mixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts taking frames from mixer (which must outlive the device or its Close). On failure
    // returns false with the reason in error.
    virtual bool Open(Mixer& mixer, std::string& error) = 0;
    virtual void Close() = 0;
    // Game thread, once a frame, with the real seconds that passed. Only the silent device
    // renders here.
    virtual void Advance(double /*seconds*/) {}
    // True once an open device stopped for good (unplugged); the caller falls back to silence.
    virtual bool lost() const { return false; }
    // The driver or kind of output, for log lines.
    virtual std::string name() const = 0;
};

}  // namespace engine
