/*
 * Feeds the engine scripted events and a fixed frame length; queued touches go to the tracker and
 * app events to the engine, in the order they were scripted.
 */
#include "platform/core/Headless.h"

#include <cmath>

namespace engine {

void ScriptedPlatform::PumpEvents(Engine& engine, TouchTracker& touches) {
    // Taking the queue first lets a handler script new events, which then wait for the next pump.
    std::vector<Ev> events = std::move(events_);
    events_.clear();
    for (const Ev& e : events) {
        switch (e.kind) {
            case Kind::Down: touches.Down(e.finger, e.p); break;
            case Kind::Move: touches.Move(e.finger, e.p); break;
            case Kind::Up: touches.Up(e.finger, e.p); break;
            case Kind::Cancel: touches.Cancel(e.finger); break;
            case Kind::Pause: engine.SendApplicationPause(true); break;
            case Kind::Resume: engine.SendApplicationPause(false); break;
            case Kind::FocusOn: engine.SendApplicationFocus(true); break;
            case Kind::FocusOff: engine.SendApplicationFocus(false); break;
            case Kind::Quit: engine.RequestQuit(); break;
        }
    }
}

HeadlessDriver::HeadlessDriver(Engine& engine, double frameSeconds) : engine_(engine), frameSeconds_(frameSeconds) {
    engine_.SetPlatform(&platform_);
}

// The platform is a member here, so the engine must outlive the driver and drop its pointer.
HeadlessDriver::~HeadlessDriver() { engine_.SetPlatform(nullptr); }

void HeadlessDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Frame(frameSeconds_);
}

int HeadlessDriver::StepSeconds(double seconds) {
    // The small slack keeps rounding from adding a frame: a quotient of 6.0000001 gives 6, not 7.
    int frames = static_cast<int>(std::ceil(seconds / frameSeconds_ - 1e-6));
    Step(frames);
    return frames;
}

}  // namespace engine
