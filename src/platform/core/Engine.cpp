#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Application.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/services/Settings.h"
#include "platform/tween/TweenManager.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine() : routines_(std::make_unique<RoutineScheduler>()), tweens_(std::make_unique<TweenManager>()) {
    if (current_) {
        std::fprintf(stderr, "error: a second Engine was created while one is live\n");
        std::abort();
    }
    current_ = this;
}

Engine::~Engine() {
    Shutdown();
    // Adopted modules last, newest first.
    while (!ownedModules_.empty()) {
        RemoveModule(ownedModules_.back().get());
        ownedModules_.pop_back();
    }
    modules_.clear();
    current_ = nullptr;
}

void Engine::Shutdown() {
    // Scenes first, while routines and tweens still exist for their callbacks to stop.
    while (!scenes_.empty()) UnloadSceneNow(scenes_.back().get());
    if (persistent_) persistent_->DestroyAll();
    persistent_.reset();
    routines_->StopAll();
    tweens_->KillAll();
}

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
        throw;
    } catch (const std::exception& e) {
        Log::Error(objectName + ": " + e.what());
    } catch (...) {
        Log::Error(objectName + ": unknown exception");
    }
}

// The frame. Each step is numbered as in ARCHITECTURE.md, "The frame".
void Engine::Frame(double realDelta) {
    // 1. Platform events: touches, pause/resume/focus, quit, window size.
    if (platform_) platform_->PumpEvents(*this, tracker_);
    tracker_.Collect(touches_);
    ForEachModule([](EngineModule* m) { m->BeginFrame(); });

    // 2. Time.
    realDelta = std::max(0.0, realDelta);
    clock_.frameCount++;
    clock_.unscaledDeltaTime = static_cast<float>(std::min(realDelta, 1.0 / 3.0));
    clock_.deltaTime = clock_.unscaledDeltaTime * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += clock_.unscaledDeltaTime;
    clock_.realtime += realDelta;

    // 3. Fixed steps: FixedUpdate, physics-step tweens, the physics step and its callbacks.
    //    Components new since the last frame start first: Start precedes any other step.
    RunStarts();
    FixedSteps();

    // 4. Start for components enabled since the last frame, then Update in execution order.
    RunStarts();
    RunUpdates(&Component::Update);

    // 5. Routines waiting for the next frame, for seconds or for a condition resume.
    routines_->ResumeFrameWaits();

    // 6. Animators and particles advance; tweens with normal update advance.
    ForEachModule([&](EngineModule* m) { m->Animate(clock_.deltaTime); });
    tweens_->Advance(UpdateType::Normal, clock_.deltaTime, clock_.unscaledDeltaTime);

    // 7. LateUpdate, then tweens that update after every frame.
    RunUpdates(&Component::LateUpdate);
    tweens_->Advance(UpdateType::Late, clock_.deltaTime, clock_.unscaledDeltaTime);

    // 8. Render and present.
    ForEachModule([](EngineModule* m) { m->Render(); });

    // 9. Routines waiting for the end of the frame resume.
    routines_->ResumeEndOfFrame();

    // 10. Deferred destruction; scene loads and unloads advance and report completion.
    ProcessDestroyQueue();
    ProcessSceneOps();

    // 11. Settings are written if they changed; modules finish the frame.
    if (Settings::dirty()) Settings::Flush();
    ForEachModule([](EngineModule* m) { m->EndFrame(); });
}

void Engine::FixedSteps() {
    clock_.fixedAccumulator += clock_.deltaTime;
    // The 1/3 s cap on deltaTime bounds this to a few steps even after a stall.
    const double step = clock_.fixedDeltaTime;
    while (clock_.fixedAccumulator + 1e-7 >= step) {
        clock_.fixedAccumulator -= step;
        clock_.inFixedStep = true;
        RunUpdates(&Component::FixedUpdate);
        tweens_->Advance(UpdateType::Fixed, clock_.fixedDeltaTime, clock_.fixedDeltaTime);
        ForEachModule([&](EngineModule* m) { m->FixedStep(clock_.fixedDeltaTime); });
        clock_.inFixedStep = false;
    }
    clock_.fixedAccumulator = std::max(0.0, clock_.fixedAccumulator);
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
    destroyQueue_.push_back({o->handle(), clock_.time + std::max(0.0f, delay)});
}

void Engine::ProcessDestroyQueue() {
    if (destroyQueue_.empty()) return;
    // Destruction callbacks may queue more; those wait for their own time (at the earliest,
    // the next frame).
    std::vector<PendingDestroy> due;
    auto split = std::stable_partition(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&](const PendingDestroy& p) { return p.at > clock_.time + 1e-9; });
    due.assign(split, destroyQueue_.end());
    destroyQueue_.erase(split, destroyQueue_.end());
    for (auto& p : due)
        if (Object* o = p.target->target) DestroyImmediate(o);
}

void Engine::SendApplicationPause(bool paused) {
    paused_ = paused;
    MergeAdded();
    ++iterating_;
    for (size_t i = 0; i < updateList_.size(); ++i)
        if (Component* c = updateList_[i]; c && c->gameObject_->activeInHierarchy_)
            Guard(c->name(), [&] { c->OnApplicationPause(paused); });
    --iterating_;
    Application::OnPause().Raise(paused);
    if (paused) Settings::Flush();
}

void Engine::SendApplicationFocus(bool focused) {
    MergeAdded();
    ++iterating_;
    for (size_t i = 0; i < updateList_.size(); ++i)
        if (Component* c = updateList_[i]; c && c->gameObject_->activeInHierarchy_)
            Guard(c->name(), [&] { c->OnApplicationFocus(focused); });
    --iterating_;
    Application::OnFocus().Raise(focused);
}

void Engine::Run(bool realtime, double maxSeconds) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    double simulated = 0;
    while (!quitRequested_) {
        double delta = 1.0 / 60.0;
        if (realtime) {
            auto now = clock::now();
            delta = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        Frame(delta);
        simulated += delta;
        if (maxSeconds > 0 && simulated >= maxSeconds) break;
        if (realtime && clock_.targetFrameRate > 0) {
            // Sleep the rest of the frame's budget.
            auto budget = std::chrono::duration<double>(1.0 / clock_.targetFrameRate);
            auto spent = clock::now() - last;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    Settings::Flush();
}

}  // namespace engine
