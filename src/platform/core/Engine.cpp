/*
 * Holds the lists behind the frame: components to update, components waiting for Start and objects
 * waiting for destruction. New components gather in added_ and are merged into the sorted update
 * list before a walk, while removed ones leave null slots, so the list doesn't shift under a
 * running loop. Queued starts and due destructions are moved into locals before their callbacks
 * run, so a callback can queue more.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Application.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine& Engine::Get() {
    if (!current_) {
        std::fprintf(stderr, "error: no Engine exists; create one before using scenes or time\n");
        std::abort();
    }
    return *current_;
}

Engine* Engine::Current() { return current_; }

void Engine::RemoveModule(EngineModule* module) {
    modules_.erase(std::remove(modules_.begin(), modules_.end(), module), modules_.end());
}

EngineModule* Engine::AdoptModule(std::unique_ptr<EngineModule> module) {
    EngineModule* m = module.get();
    ownedModules_.push_back(std::move(module));
    AddModule(m);
    return m;
}

void LogException(const std::string& objectName) {
    try {
        // Rethrows the exception being handled to learn its type, so this must be called while a
        // catch block is active; elsewhere the bare throw terminates the program.
        throw;
    } catch (const std::exception& e) {
        Log::Error(objectName + ": " + e.what());
    } catch (...) {
        Log::Error(objectName + ": unknown exception");
    }
}

void Engine::RunStarts() {
    if (startQueue_.empty()) return;
    std::vector<Ref<Component>> queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
        Component* c = ref.get();
        if (!c) continue;
        c->startQueued_ = false;
        // Disabled since it was queued: its next OnEnable queues it again.
        if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that turns its own component off and on again doesn't
        // queue a second one.
        c->started_ = true;
        Guard(c->name(), [&] { c->Start(); });
    }
}

void Engine::RunUpdates(void (Component::*step)()) {
    MergeAdded();
    ++iterating_;
    // Components registered during the walk join at the next merge; removed ones leave holes.
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (!c || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        Guard(c->gameObject_->name_, [&] { (c->*step)(); });
    }
    --iterating_;
}

void Engine::Register(Component* c) {
    c->updateSlot_ = -2;  // waiting in added_
    added_.push_back(c);
}

void Engine::Unregister(Component* c) {
    if (c->updateSlot_ >= 0) {
        // Emptied rather than erased, which keeps the updateSlot_ of the other listed components
        // valid.
        updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
        listHasHoles_ = true;
    } else if (c->updateSlot_ == -2) {
        added_.erase(std::remove(added_.begin(), added_.end(), c), added_.end());
    }
    c->updateSlot_ = -1;
}

void Engine::MergeAdded() {
    if (iterating_ > 0 || (added_.empty() && !listHasHoles_)) return;
    auto before = [](const Component* a, const Component* b) {
        int oa = a->executionOrder(), ob = b->executionOrder();
        return oa != ob ? oa < ob : a->creationSeq_ < b->creationSeq_;
    };
    updateList_.erase(std::remove(updateList_.begin(), updateList_.end(), nullptr), updateList_.end());
    listHasHoles_ = false;
    std::stable_sort(added_.begin(), added_.end(), before);
    std::vector<Component*> merged;
    merged.reserve(updateList_.size() + added_.size());
    // Both ranges must already be sorted by the same rule, so executionOrder() has to stay
    // constant while a component is listed. Example as (order, creationSeq_): the list (0, 5)
    // merged with added (-10, 9) and (0, 7) gives (-10, 9), (0, 5), (0, 7).
    std::merge(updateList_.begin(), updateList_.end(), added_.begin(), added_.end(), std::back_inserter(merged), before);
    updateList_ = std::move(merged);
    added_.clear();
    for (size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->updateSlot_ = static_cast<int>(i);
}

void Engine::QueueStart(Component* c) {
    if (c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
}

void Engine::QueueDestroy(Object* o, float delay) {
    // A negative delay counts as zero: at time 12, a delay of 0.5 is due at 12.5 and one of -1 at
    // 12.
    destroyQueue_.push_back({o->handle(), clock_.time + std::max(0.0f, delay)});
}

void Engine::ProcessDestroyQueue() {
    if (destroyQueue_.empty()) return;
    // Destruction callbacks may queue more; those wait for their own time (at the earliest,
    // the next frame).
    std::vector<PendingDestroy> due;
    // Entries still in the future stay in front and due ones go behind them, each group in queue
    // order: at time 3, due times 2.5, 4, 3 become 4, 2.5, 3 and the split points at 2.5.
    auto split = std::stable_partition(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&](const PendingDestroy& p) { return p.at > clock_.time + 1e-9; });
    due.assign(split, destroyQueue_.end());
    destroyQueue_.erase(split, destroyQueue_.end());
    for (auto& p : due)
        if (Object* o = p.target->target) DestroyImmediate(o);
}

void Engine::SendToActive(void (Component::*message)(bool), bool value) {
    MergeAdded();
    ++iterating_;
    // Unlike RunUpdates this tests neither enabled_ nor started_, so listed components that are
    // disabled still get the message while their object is active.
    for (size_t i = 0; i < updateList_.size(); ++i)
        if (Component* c = updateList_[i]; c && c->gameObject_->activeInHierarchy_)
            Guard(c->name(), [&] { (c->*message)(value); });
    --iterating_;
}

void Engine::SendApplicationFocus(bool focused) {
    SendToActive(&Component::OnApplicationFocus, focused);
    Application::OnFocus().Raise(focused);
}

}  // namespace engine
