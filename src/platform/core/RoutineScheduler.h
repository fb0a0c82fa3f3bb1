#pragma once
// Runs the started routines: resumes them at step 5 (frame, seconds, conditions) and step 9
// (end of frame) of the frame, stops them one by one, by owner or all at once.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts a routine owned by owner (may be null for routines that belong to nobody) and runs
    // it up to its first wait. Returns an empty handle when it ended at once.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const Component* owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t count() const;

    // Frame steps.
    void ResumeFrameWaits();
    void ResumeEndOfFrame();

private:
    struct Entry {
        Routine::Handle top;
        Component* owner = nullptr;
        std::shared_ptr<Object::Handle> ownerAlive;  // null for unowned routines
        uint64_t id = 0;
        bool stopped = false;
        bool running = false;
    };
    static Routine::Handle Leaf(Routine::Handle h) {
        while (h.promise().child) h = h.promise().child;
        return h;
    }
    bool Ready(const Routine::promise_type& p, bool endOfFrame) const;
    // Resumes an entry's innermost routine; returns false when the entry is finished.
    bool Step(Entry& e);
    void Finish(Entry& e);
    void Compact();

    // Entries stay put while their routine runs (a routine may start or stop others).
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> added_;  // started while the list is being walked
    uint64_t nextId_ = 1;
    int walking_ = 0;
};

}  // namespace engine
