/*
 * Builds, rearranges, copies and tears down the object tree, and turns every change of the tree
 * into the right component hooks. Ownership runs down the tree: a scene or parent holds the unique
 * pointer of each object, and Detach and Attach move it. Activity is settled in two passes:
 * MarkActive sets the flags of a whole subtree, then Sync runs the hooks that are due. The
 * engine's lifecycle hold postpones those hooks while a tree is incomplete, so whoever holds it
 * must sync the finished tree afterwards. Destruction deactivates first, then runs OnDestroy, and
 * frees the memory last.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/core/RoutineScheduler.h"

namespace engine {

namespace {
// The hold is a counter, not a flag, so holds may nest and hooks stay postponed until the
// outermost one ends.
bool Held() { return Engine::Get().lifecycleHold() > 0; }

// The static_cast is unchecked: c must really be a T. The caller owns the returned object.
template <class T>
Component* CloneAs(const Component& c) { return new T(static_cast<const T&>(c)); }

// Scoped so that the count drops again even when cloning throws; a count left above zero would
// keep every later Awake and OnEnable from running.
struct HoldLifecycle {
    HoldLifecycle() { ++Engine::Get().lifecycleHold(); }
    ~HoldLifecycle() { --Engine::Get().lifecycleHold(); }
};
}  // namespace

// Makes the transform component 0, where cloning and the destructor expect it. The object has no
// parent or scene and is inactive in the hierarchy until Attach runs.
GameObject::GameObject(std::string name, bool rect) : name_(std::move(name)) {
    std::unique_ptr<Transform> t;
    if (rect) t = std::make_unique<RectTransform>();
    else t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->isTransform_ = true;
    t->cloner_ = rect ? &CloneAs<RectTransform> : &CloneAs<Transform>;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components; handles turn null as each object dies.
    children_.clear();
    childView_.clear();
    while (components_.size() > 1) components_.pop_back();
    // Only the transform is left here, so it outlives every other component of the object.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name), false));
    GameObject* raw = go.get();
    // raw is taken beforehand because go is moved from in this call. With a parent, the new object
    // joins the parent's scene, not the one being built.
    raw->Attach(std::move(go), parent, parent ? parent->scene_ : Engine::Get().CreationScene());
    return raw;
}

GameObject* GameObject::CreateUI(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name), true));
    GameObject* raw = go.get();
    raw->Attach(std::move(go), parent, parent ? parent->scene_ : Engine::Get().CreationScene());
    return raw;
}

namespace {
// Depth-first, parent before children. An inactive object hides its whole subtree from the search.
GameObject* FindIn(GameObject* go, std::string_view name) {
    if (!go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (GameObject* child : go->children())
        if (GameObject* hit = FindIn(child, name)) return hit;
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    Engine& e = Engine::Get();
    for (auto& scene : e.scenes())
        for (GameObject* root : scene->GetRootGameObjects())
            if (GameObject* hit = FindIn(root, name)) return hit;
    // Searched last, so an object in a loaded scene wins over a persistent one of the same name.
    // The lookup does not create the persistent scene.
    if (Scene* p = e.existingPersistentScene())
        for (GameObject* root : p->GetRootGameObjects())
            if (GameObject* hit = FindIn(root, name)) return hit;
    return nullptr;
}

// Under an inactive parent only activeSelf_ changes; the hooks wait until the parent becomes
// active and MarkActive reaches this object.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // A root has no parent to ask, so belonging to a scene counts as an active parent.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;
    if (value && parentActive) {
        // Flags are set for the whole subtree before the first hook, so an Awake that looks at its
        // children already sees them active.
        Lifecycle::MarkActive(this);
        Lifecycle::Sync(this);
    } else if (!value && activeInHierarchy_) {
        Lifecycle::Deactivate(this);
    }
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("Transform child out of bounds");
    return childView_[static_cast<size_t>(index)];
}

int GameObject::GetSiblingIndex() const {
    if (parent_) {
        const auto& list = parent_->childView_;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    if (!scene_) return 0;
    auto& roots = scene_->roots_;
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index counts positions after this object has been taken out: with A, B, C, moving A to 2
// inserts into B, C and gives B, C, A. Too large an index is clamped to the end, and a negative
// one also means the end.
void GameObject::SetSiblingIndex(int index) {
    // Parent and scene are read first because Detach clears parent_.
    Scene* scene = scene_;
    GameObject* p = parent_;
    std::unique_ptr<GameObject> self = Detach();
    Attach(std::move(self), p, scene, index);
    if (p) p->transform_->MarkDirty();
}

// Unlinks the object and hands its ownership to the caller; dropping the result frees the subtree.
// scene_ and activeInHierarchy_ keep their old values on purpose: Attach compares the old activity
// with the new place to decide which hooks to run.
std::unique_ptr<GameObject> GameObject::Detach() {
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (parent_) {
        take(parent_->children_);
        // children_ and childView_ must hold the same objects in the same order, since indexes
        // found in one are used in the other.
        auto& view = parent_->childView_;
        view.erase(std::remove(view.begin(), view.end(), this), view.end());
    } else if (scene_) {
        take(scene_->roots_);
    }
    parent_ = nullptr;
    return self;
}

// Links the object in at index, or last when it is negative. The scene argument matters only for
// roots; a child takes its parent's scene.
void GameObject::Attach(std::unique_ptr<GameObject> self, GameObject* parent, Scene* scene, int index) {
    parent_ = parent;
    SetSceneRecursive(parent ? parent->scene_ : scene);
    if (parent) {
        size_t at = index < 0 ? parent->children_.size()
                              : std::min(static_cast<size_t>(index), parent->children_.size());
        parent->children_.insert(parent->children_.begin() + static_cast<long>(at), std::move(self));
        parent->childView_.insert(parent->childView_.begin() + static_cast<long>(at), this);
    } else if (scene_) {
        auto& roots = scene_->roots_;
        size_t at = index < 0 ? roots.size() : std::min(static_cast<size_t>(index), roots.size());
        roots.insert(roots.begin() + static_cast<long>(at), std::move(self));
    }
    transform_->MarkDirty();
    // Hooks run only when activity really changes. Moving between two active parents fires
    // nothing, while moving under an inactive one deactivates the subtree.
    bool parentActive = parent ? parent->activeInHierarchy_ : scene_ != nullptr;
    if (activeSelf_ && parentActive && !activeInHierarchy_) {
        Lifecycle::MarkActive(this);
        Lifecycle::Sync(this);
    } else if ((!activeSelf_ || !parentActive) && activeInHierarchy_) {
        Lifecycle::Deactivate(this);
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (GameObject* child : childView_) child->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk starts at parent itself, so making an object its own parent is refused as well. A
    // cycle would make the recursive walks endless.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) throw std::invalid_argument("Cannot parent an object under its own child");
    // World values depend on the old parent chain, so they must be read before Detach.
    Vector3 pos = transform_->position();
    Quaternion rot = transform_->rotation();
    Vector3 scale = transform_->lossyScale();
    Scene* scene = scene_;
    std::unique_ptr<GameObject> self = Detach();
    Attach(std::move(self), parent, scene);
    if (worldPositionStays) {
        transform_->SetPosition(pos);
        transform_->SetRotation(rot);
        Vector3 ps = parent ? parent->transform_->lossyScale() : Vector3::one();
        // Local scale is world scale divided by the parent's: 6 under a parent of 2 becomes 3. On
        // an axis where the parent's scale is 0 the world value is used as it is, which avoids
        // dividing by zero.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        transform_->SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
}

Component* GameObject::AddComponentInternal(std::unique_ptr<Component> c, Component::Cloner cloner) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->cloner_ = cloner;
    // Breaks ties in the engine's update list, which is sorted by execution order and then by
    // creation.
    raw->creationSeq_ = Engine::Get().NextCreationSeq();
    components_.push_back(std::move(c));
    // On an active object Awake and OnEnable run before AddComponent returns. Under a hold, or on
    // an inactive object, they wait for a later Sync.
    if (!Held()) Lifecycle::SyncComponent(raw);
    return raw;
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg) {
    if (!TrySendMessage(name, arg)) Log::Warning("SendMessage " + std::string(name) + " has no receiver on '" + name_ + "'!");
}

bool GameObject::TrySendMessage(std::string_view name, const MessageArg& arg) {
    bool handled = false;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        // HandleMessage stands left of the || so that each component gets the message even after
        // one has handled it. A handler that throws leaves the result as it was.
        Engine::Guard(name_, [&] { handled = c->HandleMessage(name, arg) || handled; });
    }
    return handled;
}

// --- lifecycle ---------------------------------------------------------------------------------

void Lifecycle::MarkActive(GameObject* go) {
    if (go->activeInHierarchy_ || !go->activeSelf_) return;
    go->activeInHierarchy_ = true;
    for (GameObject* child : go->childView_) MarkActive(child);
}

// Brings one component up to date: Awake once in its life, OnEnable each time it becomes
// effective. Calling it again without a change does nothing, so Sync may revisit components.
void Lifecycle::SyncComponent(Component* c) {
    if (c->destroyed_ || c->isTransform_) return;
    GameObject* go = c->gameObject_;
    if (!go->activeInHierarchy_ || Held()) return;
    if (!c->awoken_) {
        // Set before the call, so a Sync triggered from inside Awake cannot run Awake a second
        // time.
        c->awoken_ = true;
        Engine::Get().Register(c);
        Engine::Guard(go->name_, [&] { c->Awake(); });
    }
    // Checked afresh because Awake may have disabled the component or deactivated its object.
    if (!c->destroyed_ && c->enabled_ && !c->enableCalled_ && go->activeInHierarchy_) {
        c->enableCalled_ = true;
        Engine::Guard(go->name_, [&] { c->OnEnable(); });
        if (!c->started_) Engine::Get().QueueStart(c);
    }
}

// An object's own components come before its children, so a parent's Awake precedes theirs.
void Lifecycle::Sync(GameObject* go) {
    if (!go->activeInHierarchy_ || Held()) return;
    // A hook may destroy the object being walked; the Ref then turns null and both loops end
    // before touching its lists.
    Ref<GameObject> alive(go);
    for (size_t i = 0; i < go->components_.size() && alive; ++i) SyncComponent(go->components_[i].get());
    for (size_t i = 0; alive && i < go->childView_.size(); ++i) Sync(go->childView_[i]);
}

void Lifecycle::Deactivate(GameObject* go) {
    if (!go->activeInHierarchy_) return;
    // Cleared before the hooks, so OnDisable sees the object as inactive and a nested Deactivate
    // returns at once.
    go->activeInHierarchy_ = false;
    RoutineScheduler& routines = Engine::Get().routines();
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            Engine::Guard(go->name_, [&] { c->OnDisable(); });
        }
        // Routines stop even for a component that was disabled, since its enableCalled_ says
        // nothing about routines still running.
        if (c->routineCount_ > 0) routines.StopOwnedBy(c);
    }
    for (size_t i = 0; i < go->childView_.size(); ++i) Deactivate(go->childView_[i]);
}

// Marks the subtree as destroyed without freeing anything. OnDestroy goes only to components that
// were awoken; one on an object that was never active gets no hooks.
void Lifecycle::CallOnDestroy(GameObject* go) {
    RoutineScheduler& routines = Engine::Get().routines();
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        if (c->awoken_) Engine::Guard(go->name_, [&] { c->OnDestroy(); });
        // Set after OnDestroy, so GetComponent still finds the component during its own hook but
        // skips it afterwards.
        c->destroyed_ = true;
        routines.StopOwnedBy(c);
        Engine::Get().Unregister(c);
    }
    for (size_t i = 0; i < go->childView_.size(); ++i) CallOnDestroy(go->childView_[i]);
}

void Lifecycle::DestroyNow(GameObject* go) {
    // The transform's flag stands for the whole object. As component 0 it is marked before the
    // OnDestroy of the others, so one of those destroying the same object again ends here.
    if (go->transform_->destroyed_) return;  // already on its way out
    Deactivate(go);
    CallOnDestroy(go);
    std::unique_ptr<GameObject> self = go->Detach();
    go->scene_ = nullptr;
    // self going out of scope frees the subtree.
}

void Lifecycle::DestroyNow(Component* c) {
    if (c->destroyed_) return;
    if (c->isTransform_) {
        Log::Error("Can't destroy Transform component of '" + c->name() + "'; destroy the game object instead.");
        return;
    }
    GameObject* go = c->gameObject_;
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        Engine::Guard(go->name_, [&] { c->OnDisable(); });
    }
    if (c->awoken_) Engine::Guard(go->name_, [&] { c->OnDestroy(); });
    c->destroyed_ = true;
    Engine::Get().routines().StopOwnedBy(c);
    Engine::Get().Unregister(c);
    auto& list = go->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
}

// --- copies and destruction ----------------------------------------------------------------------

struct Lifecycle::CloneMap {
    // From the handle of each original object or component to the handle of its copy.
    std::unordered_map<const Object::Handle*, std::shared_ptr<Object::Handle>> map;
};

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
    if (!original) throw std::invalid_argument("The Object you want to instantiate is null.");
    GameObject* copy = nullptr;
    {
        // Keeps hooks from running until references are remapped and the copy is attached; an
        // Awake before that could still see references into the original.
        HoldLifecycle hold;
        Lifecycle::CloneMap remap;
        detail::CloneContext context;
        // Must be cleared on both paths below, because context is a local that dies with this
        // block.
        detail::ActiveCloneContext() = &context;
        std::unique_ptr<GameObject> owned;
        try {
            copy = Lifecycle::CloneTree(original, remap);
            owned.reset(copy);
        } catch (...) {
            detail::ActiveCloneContext() = nullptr;
            throw;
        }
        detail::ActiveCloneContext() = nullptr;
        // References into the copied subtree now point at the copies.
        for (auto* ref : context.copiedRefs)
            if (auto it = remap.map.find(ref->get()); it != remap.map.end()) *ref = it->second;
        // Under the hold this sets the scene and the active flags, but Sync inside it returns at
        // once.
        copy->Attach(std::move(owned), parent, parent ? parent->scene_ : original->scene_);
    }
    // Inside an outer hold the hooks are left to whoever holds it.
    if (!Held()) Lifecycle::Sync(copy);
    return copy;
}

GameObject* Lifecycle::CloneTree(const GameObject* original, CloneMap& remap) {
    bool rect = dynamic_cast<const RectTransform*>(original->transform()) != nullptr;
    auto* copy = new GameObject(original->name(), rect);
    // Frees the partly built copy, with the children already added, if a cloner throws.
    std::unique_ptr<GameObject> guard(copy);
    copy->SetTag(original->tag());
    copy->SetLayer(original->layer());
    copy->activeSelf_ = original->activeSelf();
    remap.map[original->handle().get()] = copy->handle();

    // The transform: replace the fresh one with a copy of the original's local placement.
    const auto& from = original->components();
    {
        Component* t = from[0]->cloner_(*from[0]);
        t->gameObject_ = copy;
        t->isTransform_ = true;
        t->cloner_ = from[0]->cloner_;
        // Deletes the transform made by the constructor, so transform_ must be pointed at the new
        // one straight away.
        copy->components_[0].reset(t);
        copy->transform_ = static_cast<Transform*>(t);
        remap.map[from[0]->handle().get()] = t->handle();
    }
    for (size_t i = 1; i < from.size(); ++i) {
        const Component* src = from[i].get();
        if (src->destroyed_) continue;
        if (!src->cloner_) {
            Log::Error("Instantiate: " + src->TypeName() + " on '" + original->name() + "' cannot be copied");
            continue;
        }
        Component* c = src->cloner_(*src);
        c->gameObject_ = copy;
        c->cloner_ = src->cloner_;
        c->creationSeq_ = Engine::Get().NextCreationSeq();
        copy->components_.emplace_back(c);
        remap.map[src->handle().get()] = c->handle();
    }
    for (GameObject* child : original->children()) {
        GameObject* cc = CloneTree(child, remap);
        // Linked by hand, not through Attach: the copy has no scene yet, and Attach on its root
        // later passes the scene and activity down.
        cc->parent_ = copy;
        copy->children_.emplace_back(cc);
        copy->childView_.push_back(cc);
    }
    return guard.release();
}

void Destroy(Object* object, float delay) {
    if (object) Engine::Get().QueueDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) Lifecycle::DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(object)) Lifecycle::DestroyNow(c);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects: '" + object->name() + "'");
        return;
    }
    Lifecycle::MoveRootToScene(object, Engine::Get().persistentScene());
}

// object must be a root, as the search looks only among its scene's roots. It goes last in the
// target, and since its activity does not change, no hooks run.
void Lifecycle::MoveRootToScene(GameObject* object, Scene* target) {
    if (object->scene_ == target || !object->scene_) return;
    // Move the root between scenes without leaving the active hierarchy.
    auto& roots = object->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == object; });
    std::unique_ptr<GameObject> self = std::move(*it);
    roots.erase(it);
    object->SetSceneRecursive(target);
    target->roots_.push_back(std::move(self));
}

}  // namespace engine
