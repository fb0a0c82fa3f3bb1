#pragma once
// Routine: a C++20 coroutine that spans frames. Write routines as member functions taking their
// arguments by value (never as capturing coroutine lambdas: the lambda dies before the routine).
// GCC 12 destroys a lambda written inside a co_await expression twice: give a Until/While
// predicate that captures a Ref or shared_ptr a name first (auto ready = [...]{...};
// co_await Wait::Until(ready);).
//
//   Routine Hen::Blink(float seconds) { co_await Wait::Seconds(seconds); ... co_await Shake(); }
//
// A routine does nothing until started with Component::StartRoutine or RoutineScheduler::Start;
// it then runs at once up to its first wait. `co_await` on another routine runs that one to its
// end first (an exception inside it travels up to the awaiting routine).
//
// No routine hands control straight to another (symmetric transfer): in WebAssembly that needs
// tail calls, which not every browser has. A child starts from inside its parent's await and,
// if it waits, is resumed by the scheduler, which continues the parents when it ends.
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/Coroutine.h"

namespace engine {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until, While };

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        // Every routine stops at its end; whoever resumed it (the parent's await or the
        // scheduler) continues the parent.
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept { h.promise().done = true; }
        void await_resume() noexcept {}
    };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        int waitFrame = 0;       // frame in which the wait began (NextFrame)
        double waitUntil = 0;    // Seconds / SecondsRealtime
        std::function<bool()> predicate;  // Until / While
        Handle child;            // routine being awaited, if any
        Handle parent;           // routine awaiting this one, if any
        std::exception_ptr error;
        bool done = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, nullptr); }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    // Runs the child up to its first wait; the parent goes on at once (false) when it ended.
    bool await_suspend(Handle parent) noexcept {
        parent.promise().child = handle_;
        parent.promise().wait = WaitKind::None;
        handle_.promise().parent = parent;
        handle_.resume();  // exceptions land in the child's promise
        if (!handle_.done()) return true;
        parent.promise().child = nullptr;
        return false;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_;
};

// What a routine can wait for. Each is used as `co_await Wait::Seconds(1.5f);`.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct Wait {
    static WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
    static WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
    // Scaled game seconds; zero or less waits for the next frame.
    static WaitAwaiter Seconds(float s) { return {WaitKind::Seconds, s, {}}; }
    // Real seconds, unaffected by the time scale.
    static WaitAwaiter SecondsRealtime(float s) { return {WaitKind::SecondsRealtime, s, {}}; }
    // Resumes at the first frame step in which predicate() is true (checked from the next frame).
    static WaitAwaiter Until(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate)}; }
    static WaitAwaiter While(std::function<bool()> predicate) { return {WaitKind::While, 0, std::move(predicate)}; }
};

}  // namespace engine
