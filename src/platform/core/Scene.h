#pragma once
// Scenes: named sets of root objects, built by registered builder functions, loaded and unloaded
// at the end of a frame (step 10 of the frame).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class GameObject;
    friend struct Lifecycle;
    friend class SceneManager;
    friend class Engine;
    void DestroyAll();
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Progress of a scene load or unload. A shared handle: copies see the same state.
class AsyncOperation {
public:
    struct State {
        bool isDone = false;
        bool failed = false;
        bool allowSceneActivation = true;
        float progress = 0;
    };
    AsyncOperation() : state_(std::make_shared<State>()) {}
    bool isDone() const { return state_->isDone; }
    bool failed() const { return state_->failed; }
    float progress() const { return state_->progress; }
    bool allowSceneActivation() const { return state_->allowSceneActivation; }
    // A replacing load held back with false waits at progress 0.9 until this is set to true.
    void SetAllowSceneActivation(bool allow) { state_->allowSceneActivation = allow; }
    const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // Builders are registered once per process, before the first load (App::Install).
    static void RegisterBuilder(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    // Starts loading; completion is reported on a later frame. A name nobody registered logs
    // "Unknown scene: NAME", changes nothing and returns an operation that is done and failed.
    static AsyncOperation LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (start-up): builds the scene and replaces (Single) or joins (Additive) the others.
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys everything in the scene at the end of the frame. Unknown or not loaded: failed.
    static AsyncOperation UnloadSceneAsync(const std::string& name);
    // An empty loaded scene (tests and tools).
    static Scene* CreateScene(const std::string& name);

    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);

    // Raised after an unload, so asset caches can release what nothing uses any more.
    static Event<>& OnReleaseUnusedAssets();
    // Raised after a scene finished loading, with its name.
    static Event<const std::string&>& OnSceneLoaded();
};

}  // namespace engine
