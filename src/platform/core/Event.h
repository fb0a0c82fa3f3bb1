#pragma once
// Process-wide events. Listeners are added and removed by an owner token; adding or removing
// while the event is being raised is safe (removed listeners are skipped, added ones wait for
// the next raise). Raising with no listeners does nothing.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    void Add(const void* owner, Callback callback) {
        entries_.push_back(std::make_shared<Entry>(Entry{owner, std::move(callback), true}));
    }
    // Removes every listener of that owner.
    void Remove(const void* owner) {
        for (auto& e : entries_)
            if (e->owner == owner) e->live = false;
        Compact();
    }
    bool HasListeners() const {
        return std::any_of(entries_.begin(), entries_.end(), [](const auto& e) { return e->live; });
    }
    void Clear() {
        for (auto& e : entries_) e->live = false;
        Compact();
    }
    void Raise(Args... args) {
        struct Depth {  // restored even when a listener throws
            Event& e;
            explicit Depth(Event& ev) : e(ev) { ++e.depth_; }
            ~Depth() { --e.depth_; e.Compact(); }
        } depth(*this);
        const size_t count = entries_.size();  // listeners added now wait for the next raise
        for (size_t i = 0; i < count; ++i)
            if (entries_[i]->live) {
                // Held so that a listener added during the call cannot move it away.
                std::shared_ptr<Entry> e = entries_[i];
                e->callback(args...);
            }
    }

private:
    struct Entry {
        const void* owner;
        Callback callback;
        bool live;
    };
    void Compact() {
        if (depth_ == 0)
            entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->live; }),
                           entries_.end());
    }
    std::vector<std::shared_ptr<Entry>> entries_;
    int depth_ = 0;
};

// A question asked of listeners ("may this item be used?"). Where several listen, the last
// listener's answer counts; with none, the default answer is given.
template <class... Args>
class VetoEvent {
public:
    using Callback = std::function<bool(Args...)>;
    void Add(const void* owner, Callback callback) { inner_.Add(owner, Wrap(std::move(callback))); }
    void Remove(const void* owner) { inner_.Remove(owner); }
    bool HasListeners() const { return inner_.HasListeners(); }
    void Clear() { inner_.Clear(); }
    bool Ask(bool defaultAnswer, Args... args) {
        answer_ = defaultAnswer;
        inner_.Raise(args...);
        return answer_;
    }

private:
    std::function<void(Args...)> Wrap(Callback cb) {
        return [this, cb = std::move(cb)](Args... a) { answer_ = cb(a...); };
    }
    Event<Args...> inner_;
    bool answer_ = true;
};

}  // namespace engine
