/*
 * Drives started routines from one wait to the next. An Entry owns the outermost coroutine;
 * promises link it down to the innermost child, which is the one resumed, and Step climbs back
 * through the parents as children end. Finish destroys the coroutine and leaves a null top, the
 * mark of a dead entry. Compact erases dead entries and takes in those parked in added_, but only
 * while walking_ is zero, so routines may start or stop others during a walk.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine.valid()) return {};
    auto owned = std::make_unique<Entry>();
    Entry& e = *owned;
    e.top = routine.Release();
    e.owner = owner;
    if (owner) {
        e.ownerAlive = owner->handle();
        owner->routineCount_++;
    }
    e.id = nextId_++;
    RoutineHandle handle{e.id};
    // Listed first, so the routine can be stopped from its own first run; then it runs at once
    // up to its first wait.
    (walking_ > 0 ? added_ : entries_).push_back(std::move(owned));
    ++walking_;  // keeps the list intact during the first run
    bool alive = Step(e);
    --walking_;
    Compact();
    // Compact may have freed e by now, so the result rests on locals alone.
    return alive ? handle : RoutineHandle{};
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, bool endOfFrame) const {
    // Returns ahead of the frame check below, so an EndOfFrame wait begun earlier in frame 10 can
    // still end in frame 10.
    if (endOfFrame) return p.wait == WaitKind::EndOfFrame;
    const Engine::Clock& c = Engine::Get().clock();
    // Every wait lasts at least until the next frame.
    if (p.wait != WaitKind::None && c.frameCount <= p.waitFrame) return false;
    switch (p.wait) {
        case WaitKind::None: return true;
        case WaitKind::NextFrame: return true;
        case WaitKind::EndOfFrame: return false;
        // The slack accepts a clock a hair short of the deadline: 1.4999999995 passes for 1.5.
        case WaitKind::Seconds: return c.time + 1e-9 >= p.waitUntil;
        case WaitKind::SecondsRealtime: return c.realtime + 1e-9 >= p.waitUntil;
        // With an empty predicate, Until holds until the routine is stopped, while While lets it
        // go on.
        case WaitKind::Until: return p.predicate && p.predicate();
        case WaitKind::While: return !p.predicate || !p.predicate();
    }
    return true;
}

bool RoutineScheduler::Step(Entry& e) {
    Routine::Handle leaf = Leaf(e.top);
    e.running = true;
    leaf.resume();  // exceptions land in the promise, never here
    // A child that ended hands over to the routine awaiting it, up the chain, until one waits.
    while (!e.stopped && leaf.done() && leaf.promise().parent) {
        Routine::Handle parent = leaf.promise().parent;
        // Cleared before the resume, because the parent may store its next child here and clearing
        // afterwards would lose it.
        parent.promise().child = nullptr;
        parent.resume();  // ends the co_await, which destroys the finished child
        // Searched again from the top: if A awaited B and now awaits C, the leaf moves from B to
        // C, and the loop ends if C waits.
        leaf = Leaf(e.top);
    }
    e.running = false;
    // A coroutine must not be destroyed while it executes, so Stop only sets the flag on a running
    // entry and the destruction happens here, once it has suspended.
    if (e.stopped || e.top.done()) {
        Finish(e);
        return false;
    }
    return true;
}

void RoutineScheduler::Finish(Entry& e) {
    if (!e.top) return;
    // Child errors are rethrown into their parents by await_resume, so one found in the top
    // promise was caught by no routine in the chain.
    if (auto err = e.top.promise().error) {
        std::string who = "routine";
        if (e.ownerAlive && e.ownerAlive->target) who = e.owner->name();
        try {
            std::rethrow_exception(err);
        } catch (...) {
            LogException(who);
        }
    }
    // The raw owner pointer may dangle; only a live handle allows touching it.
    if (e.owner && e.ownerAlive && e.ownerAlive->target) e.owner->routineCount_--;
    e.top.destroy();  // nested routines die with the frames that await them
    e.top = nullptr;
}

void RoutineScheduler::ResumeFrameWaits() {
    ++walking_;
    // Routines started during this walk go to added_, so they are not visited until a later one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (!e.top || e.stopped) continue;
        if (e.ownerAlive && !e.ownerAlive->target) {  // owner gone without stopping us
            e.stopped = true;
            Finish(e);
            continue;
        }
        auto& leaf = Leaf(e.top).promise();
        bool ready = false;
        try {
            ready = Ready(leaf, false);
        } catch (...) {  // a throwing condition ends its routine
            leaf.error = std::current_exception();
            // Finish reads only the top promise, so a nested leaf's error is copied up to be
            // logged.
            e.top.promise().error = leaf.error;
            Finish(e);
            continue;
        }
        if (ready) Step(e);
    }
    --walking_;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++walking_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.top && !e.stopped && Ready(Leaf(e.top).promise(), true)) Step(e);
    }
    --walking_;
    Compact();
}

void RoutineScheduler::Compact() {
    // Erasing during a walk would shift the indexes and could free the entry being stepped.
    if (walking_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->top; }),
                   entries_.end());
    // An added entry that already ended moves over too; walks skip its null top until the next
    // Compact erases it.
    for (auto& e : added_) entries_.push_back(std::move(e));
    added_.clear();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    auto stop = [&](std::vector<std::unique_ptr<Entry>>& list) {
        for (auto& e : list)
            if (e->id == handle.id && e->top) {
                e->stopped = true;
                if (!e->running) Finish(*e);  // a running routine ends at its next wait
            }
    };
    stop(entries_);
    stop(added_);
    Compact();
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    auto stop = [&](std::vector<std::unique_ptr<Entry>>& list) {
        for (auto& e : list)
            if (e->owner == owner && e->top) {
                e->stopped = true;
                if (!e->running) Finish(*e);
            }
    };
    stop(entries_);
    stop(added_);
    Compact();
}

void RoutineScheduler::StopAll() {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e->top) {
                e->stopped = true;
                if (!e->running) Finish(*e);
            }
    Compact();
}

// A routine stopped during its own run counts as ended at once, although its coroutine lives until
// it suspends.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e->id == handle.id && e->top && !e->stopped) return true;
    return false;
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list) n += e->top && !e->stopped ? 1 : 0;
    return n;
}

}  // namespace engine
