/*
 * Stores what a co_await on a Wait asks for in the routine's promise, with durations turned into
 * absolute deadlines, for RoutineScheduler::Ready to test before the routine is resumed.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"

namespace engine {

void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    Engine& e = Engine::Get();
    p.wait = kind;
    p.waitFrame = e.clock().frameCount;
    p.predicate = std::move(predicate);
    if (kind == WaitKind::Seconds) {
        if (seconds <= 0) p.wait = WaitKind::NextFrame;
        p.waitUntil = e.preciseTime() + seconds;
    } else if (kind == WaitKind::SecondsRealtime) {
        if (seconds <= 0) p.wait = WaitKind::NextFrame;
        p.waitUntil = e.clock().realtime + seconds;
    }
}

}  // namespace engine
