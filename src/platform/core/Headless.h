#pragma once
// The headless driver: the same frame function with a simulated clock and scripted platform
// events. Used by `hayloft --headless`, replays and the tests.
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

// Platform events from a script instead of SDL: touches and app pause/focus/quit.
class ScriptedPlatform : public Platform {
public:
    // Screen pixels, origin bottom left, y up. Delivered at the start of the next frame.
    void Down(int finger, Vector2 p) { events_.push_back({Kind::Down, finger, p}); }
    void Move(int finger, Vector2 p) { events_.push_back({Kind::Move, finger, p}); }
    void Up(int finger, Vector2 p) { events_.push_back({Kind::Up, finger, p}); }
    void Cancel(int finger) { events_.push_back({Kind::Cancel, finger, {}}); }
    void Pause(bool paused) { events_.push_back({paused ? Kind::Pause : Kind::Resume, 0, {}}); }
    void Focus(bool focused) { events_.push_back({focused ? Kind::FocusOn : Kind::FocusOff, 0, {}}); }
    void Quit() { events_.push_back({Kind::Quit, 0, {}}); }

    void PumpEvents(Engine& engine, TouchTracker& touches) override;

private:
    enum class Kind { Down, Move, Up, Cancel, Pause, Resume, FocusOn, FocusOff, Quit };
    struct Ev {
        Kind kind;
        int finger;
        Vector2 p;
    };
    std::vector<Ev> events_;
};

class HeadlessDriver {
public:
    explicit HeadlessDriver(Engine& engine, double frameSeconds = 1.0 / 60.0);
    ~HeadlessDriver();
    ScriptedPlatform& platform() { return platform_; }
    double frameSeconds() const { return frameSeconds_; }
    void SetFrameSeconds(double s) { frameSeconds_ = s; }
    void Step(int frames = 1);
    // Steps whole frames until at least seconds of simulated real time passed; returns the count.
    int StepSeconds(double seconds);

private:
    Engine& engine_;
    ScriptedPlatform platform_;
    double frameSeconds_;
};

}  // namespace engine
