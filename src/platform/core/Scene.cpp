/*
 * Builds, tracks and tears down scenes. The async calls check the name, queue a SceneOp and return
 * a handle sharing its state; ProcessSceneOps later carries the op out through BuildScene or
 * UnloadSceneNow and marks it done. LoadScene goes straight to BuildScene. The persistent scene is
 * kept apart from the scene list, so name lookups, the count and a replacing load pass it by.
 */
#include "platform/core/Scene.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"

namespace engine {

// A queued request. Its op shares state with the handle given to the caller, which is how progress
// reaches them.
struct Engine::SceneOp {
    enum class Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    AsyncOperation op;
};

namespace {
std::map<std::string, SceneManager::Builder>& Builders() {
    static std::map<std::string, SceneManager::Builder> builders;
    return builders;
}

// Already done as well as failed, so a caller waiting on isDone does not wait forever.
AsyncOperation Failed() {
    AsyncOperation op;
    op.state()->isDone = true;
    op.state()->failed = true;
    return op;
}
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { DestroyAll(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

void Scene::DestroyAll() {
    // Roots are destroyed last to first; each call removes the root from the list.
    while (!roots_.empty()) {
        GameObject* root = roots_.back().get();
        Lifecycle::DestroyNow(root);
        if (!roots_.empty() && roots_.back().get() == root) roots_.pop_back();  // always progress
    }
    loaded_ = false;
}

void SceneManager::RegisterBuilder(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return Builders().count(name) > 0; }

AsyncOperation SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Unknown scene: " + name);
        return Failed();
    }
    auto op = std::make_shared<Engine::SceneOp>(Engine::SceneOp{Engine::SceneOp::Kind::Load, name, mode, {}});
    // Copied before the move below, which leaves op null.
    AsyncOperation handle = op->op;
    Engine::Get().QueueSceneOp(std::move(op));
    return handle;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Unknown scene: " + name);
        return nullptr;
    }
    return Engine::Get().BuildScene(name, mode == LoadSceneMode::Single);
}

AsyncOperation SceneManager::UnloadSceneAsync(const std::string& name) {
    if (!GetSceneByName(name)) {
        Log::Error("Scene to unload is not loaded: " + name);
        return Failed();
    }
    auto op = std::make_shared<Engine::SceneOp>(Engine::SceneOp{Engine::SceneOp::Kind::Unload, name, {}, {}});
    AsyncOperation handle = op->op;
    Engine::Get().QueueSceneOp(std::move(op));
    return handle;
}

Scene* SceneManager::CreateScene(const std::string& name) {
    auto& scenes = Engine::Get().scenes();
    scenes.push_back(std::make_unique<Scene>(name));
    Scene* s = scenes.back().get();
    s->loaded_ = true;
    // The first scene becomes active, so objects created later have a scene to go to.
    if (!Engine::Get().activeScene()) Engine::Get().SetActiveScene(s);
    return s;
}

int SceneManager::sceneCount() { return static_cast<int>(Engine::Get().scenes().size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& scenes = Engine::Get().scenes();
    if (index < 0 || index >= static_cast<int>(scenes.size())) return nullptr;
    return scenes[static_cast<size_t>(index)].get();
}

// With several scenes of the same name, the one loaded first is returned.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : Engine::Get().scenes())
        if (s->name() == name) return s.get();
    return nullptr;
}

Scene* SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

void SceneManager::SetActiveScene(Scene* scene) { Engine::Get().SetActiveScene(scene); }

Event<>& SceneManager::OnReleaseUnusedAssets() {
    static Event<> e;
    return e;
}

Event<const std::string&>& SceneManager::OnSceneLoaded() {
    static Event<const std::string&> e;
    return e;
}

// --- the engine's side ---------------------------------------------------------------------------

Scene* Engine::persistentScene() {
    if (!persistent_) {
        persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
        persistent_->loaded_ = true;
    }
    return persistent_.get();
}

// New objects go to the scene being built, else to the active one, else to a fresh "Untitled"
// scene, which CreateScene also makes active.
Scene* Engine::CreationScene() {
    if (building_) return building_;
    if (!activeScene_) return SceneManager::CreateScene("Untitled");
    return activeScene_;
}

Scene* Engine::BuildScene(const std::string& name, bool replace) {
    if (replace) {
        // Everything but the persistent scene goes.
        while (!scenes_.empty()) UnloadSceneNow(scenes_.back().get());
        clock_.levelLoadTime = clock_.time;
    }
    scenes_.push_back(std::make_unique<Scene>(name));
    Scene* scene = scenes_.back().get();
    // The previous value is put back afterwards, so a build started inside another builder returns
    // creation to the outer scene.
    Scene* outer = building_;
    building_ = scene;
    // Held while the builder runs. Its roots reach Lifecycle::Sync only below, once the scene is
    // marked loaded and the active scene is settled.
    ++lifecycleHold_;
    Guard("scene " + name, [&] { Builders().at(name)(*scene); });
    --lifecycleHold_;
    building_ = outer;
    scene->loaded_ = true;
    if (replace || !activeScene_) activeScene_ = scene;
    // Walks a copy of the root list, so roots added or removed during Sync do not upset the loop.
    for (GameObject* root : scene->GetRootGameObjects()) Lifecycle::Sync(root);
    SceneManager::OnSceneLoaded().Raise(name);
    return scene;
}

void Engine::UnloadSceneNow(Scene* scene) {
    scene->DestroyAll();
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if (it->get() == scene) {
            // Taken out of the list before it dies, so the Scene destructor runs when scenes_ no
            // longer holds it. After this block the scene pointer is only compared, never
            // followed.
            std::unique_ptr<Scene> dying = std::move(*it);
            scenes_.erase(it);
            break;
        }
    // Falls back to the oldest remaining scene, or to none.
    if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
    SceneManager::OnReleaseUnusedAssets().Raise();
}

void Engine::ProcessSceneOps() {
    // Operations queued while these run wait for the next frame.
    std::vector<std::shared_ptr<SceneOp>> ops = std::move(sceneOps_);
    // A moved-from vector is not guaranteed to be empty, so clear it before new and held-back
    // operations are added.
    sceneOps_.clear();
    for (auto& op : ops) {
        auto& st = *op->op.state();
        if (op->kind == SceneOp::Kind::Unload) {
            // Looked up again because the scene may have gone since the request; the operation
            // then still ends as done, not failed.
            if (Scene* s = SceneManager::GetSceneByName(op->name)) UnloadSceneNow(s);
            st.progress = 1;
            st.isDone = true;
            continue;
        }
        // Only replacing loads can be held; an additive load ignores the flag. Nothing has been
        // built or unloaded yet, and the operation is queued again to be checked on the next pass.
        if (op->mode == LoadSceneMode::Single && !st.allowSceneActivation) {
            st.progress = 0.9f;  // loaded but held back
            sceneOps_.push_back(op);
            continue;
        }
        BuildScene(op->name, op->mode == LoadSceneMode::Single);
        st.progress = 1;
        st.isDone = true;
    }
}

}  // namespace engine
