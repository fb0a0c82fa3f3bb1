#pragma once
// FrameTime: the frame time, counted once per frame, for routines that step at the end of the
// frame. Such a routine first resumes at the end of the very frame in which it was started (or
// woke from another wait); counting that frame's time a second time would end every timed phase
// a frame early.
#include "platform/core/Time.h"

class FrameTime {
public:
    // Seconds of this frame (scaled) the first time it is asked in a frame, then 0.
    float Delta() {
        const int frame = engine::Time::frameCount();
        if (frame == lastFrame_) return 0;
        lastFrame_ = frame;
        return engine::Time::deltaTime();
    }

private:
    int lastFrame_ = -1;
};
