#pragma once
// Engine: owns the loaded scenes, the component lists, routines, tweens and time, and runs the
// frame function (Frame) in the documented order. One engine exists at a time; tests create a
// fresh one per case.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace engine {

class Component;
class GameObject;
class RoutineScheduler;
class TweenManager;

// A subsystem with work at fixed points of the frame (physics, animation, rendering, audio).
// Modules run in the order they were added, at the step named by each hook.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame() {}            // step 1, after platform events
    virtual void FixedStep(float /*dt*/) {} // step 3, after FixedUpdate and physics-step tweens
    virtual void Animate(float /*dt*/) {}   // step 6, before the frame's tweens
    virtual void Render() {}                // step 8
    virtual void EndFrame() {}              // step 11, after deferred destruction and scene work
};

// Where the frame's platform events come from: SDL in a window, a script when headless.
class Platform {
public:
    virtual ~Platform() = default;
    // Delivers touches (into the tracker), pause/resume/focus, quit and window size.
    virtual void PumpEvents(class Engine& engine, TouchTracker& touches) = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Destroys every scene (their OnDestroy runs, and may store settings), then stops all routines
    // and tweens. The destructor does it too; call it first to act on what the scenes left.
    void Shutdown();

    // The live engine; aborts with a message when none exists (a programmer error).
    static Engine& Get();
    static Engine* Current();

    // One whole frame (frame/Frame.cpp). realDelta is the real time since the last frame in
    // seconds. The loop that calls it is the program's own (App::Run, the test harness).
    void Frame(double realDelta);

    void SetPlatform(Platform* platform) { platform_ = platform; }
    // Adds a module someone else owns; it must be removed before it dies.
    void AddModule(EngineModule* module) { modules_.push_back(module); }
    void RemoveModule(EngineModule* module);
    // The engine's own module of type T, created and added on first use and destroyed with the
    // engine (physics, animation, audio...): the safe way for a subsystem to exist per engine.
    template <class T>
    T& Module();
    // Adds a module the engine owns: one created lazily by its first user (audio, say). It is
    // deleted when the engine dies, after the scenes, so dying components can still reach it.
    EngineModule* AdoptModule(std::unique_ptr<EngineModule> module);
    // The first module of type T, or null.
    template <class T>
    T* FindModule() const {
        for (EngineModule* m : modules_)
            if (T* t = dynamic_cast<T*>(m)) return t;
        return nullptr;
    }
    // The live engine's module of type T, or null (also when no engine is live). With Module<T>,
    // the one way to reach an engine service (audio, physics...): the engine owns it.
    template <class T>
    static T* FindCurrentModule() {
        return current_ ? current_->FindModule<T>() : nullptr;
    }

    // Platform events.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool paused() const { return paused_; }

    const std::vector<Touch>& touches() const { return touches_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }

    struct Clock {
        double time = 0, unscaledTime = 0, realtime = 0, levelLoadTime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
        double fixedAccumulator = 0;
        int frameCount = 0, targetFrameRate = 60;
        bool inFixedStep = false;
    };
    Clock& clock() { return clock_; }
    // Game time in seconds with full precision (routines and delayed destruction use it).
    double preciseTime() const { return clock_.time; }

    // Scene storage, used by SceneManager.
    struct SceneOp;
    std::vector<std::unique_ptr<Scene>>& scenes() { return scenes_; }
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene* s) { activeScene_ = s; }
    Scene* buildingScene() const { return building_; }
    Scene* persistentScene();
    Scene* existingPersistentScene() const { return persistent_.get(); }
    // Where a new root object goes: the scene being built, else the active scene (made on demand).
    Scene* CreationScene();
    void QueueSceneOp(std::shared_ptr<SceneOp> op) { sceneOps_.push_back(std::move(op)); }
    Scene* BuildScene(const std::string& name, bool replace);
    void UnloadSceneNow(Scene* scene);

    // Component lists, used by the object model.
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(Object* o, float delay);
    uint64_t NextCreationSeq() { return ++creationSeq_; }
    // While held (scene building, Instantiate), Awake/OnEnable wait until the tree is complete.
    int& lifecycleHold() { return lifecycleHold_; }

    // Calls fn, logging an exception that escapes it as an error with the object's name.
    template <class F>
    static void Guard(const std::string& objectName, F&& fn);

private:
    // By index: a hook may create a module lazily, which appends to the list.
    template <class F>
    void ForEachModule(F&& f) {
        for (size_t i = 0; i < modules_.size(); ++i) f(modules_[i]);
    }
    void FixedSteps();
    void RunStarts();
    void RunUpdates(void (Component::*step)());
    // Tells every component on an active object (started or not, enabled or not) of a change of
    // the application's state.
    void SendToActive(void (Component::*message)(bool), bool value);
    void MergeAdded();
    void ProcessDestroyQueue();
    void ProcessSceneOps();

    static Engine* current_;
    Clock clock_;
    Platform* platform_ = nullptr;
    std::vector<EngineModule*> modules_;
    std::vector<std::unique_ptr<EngineModule>> ownedModules_;
    TouchTracker tracker_;
    std::vector<Touch> touches_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    Scene* building_ = nullptr;
    std::vector<std::shared_ptr<SceneOp>> sceneOps_;

    std::vector<Component*> updateList_;  // sorted by (executionOrder, creation), null = removed
    std::vector<Component*> added_;       // registered since the last merge
    bool listHasHoles_ = false;
    int iterating_ = 0;
    std::vector<Ref<Component>> startQueue_;
    struct PendingDestroy {
        std::shared_ptr<Object::Handle> target;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    uint64_t creationSeq_ = 0;
    int lifecycleHold_ = 0;
    bool quitRequested_ = false;
    bool paused_ = false;
};

void LogException(const std::string& objectName);

template <class T>
T& Engine::Module() {
    for (auto& m : ownedModules_)
        if (auto* t = dynamic_cast<T*>(m.get())) return *t;
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    AdoptModule(std::move(owned));
    return *raw;
}

template <class F>
void Engine::Guard(const std::string& objectName, F&& fn) {
    try {
        fn();
    } catch (...) {
        LogException(objectName);
    }
}

}  // namespace engine
