// The engine's frame and the parts it wires together: the routines, the tweens and the settings
// written at the end of a frame. The object world itself (scenes, lifecycle, the update lists)
// is in core/Engine.cpp; this file sits above core so that core needs none of them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/services/Settings.h"
#include "platform/tween/TweenManager.h"

namespace engine {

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

void Engine::SendApplicationPause(bool paused) {
    paused_ = paused;
    SendToActive(&Component::OnApplicationPause, paused);
    Application::OnPause().Raise(paused);
    if (paused) Settings::Flush();
}

}  // namespace engine
