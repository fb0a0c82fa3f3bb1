#pragma once
// GameObject: a named node of a scene with a transform, components and children. Objects are
// owned by their parent (children in index order) or by their scene (roots in scene order).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    // Creates an active object under parent, or as a root of the scene being built (else the active
    // scene). The returned pointer is owned by the tree; keep a Ref across frames.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // The same with a RectTransform, for UI elements.
    static GameObject* CreateUI(std::string name, GameObject* parent = nullptr);
    // Finds an active object by name in all loaded scenes; null when absent.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return childView_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Moves this object under parent (null: a root of its scene). With worldPositionStays the world
    // placement is kept, otherwise the local values are.
    void SetParent(GameObject* parent, bool worldPositionStays = true);

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls HandleMessage on every component; logs a warning when none handled the name.
    void SendMessage(std::string_view name, const MessageArg& arg = {});
    // The same without the warning; true when some component handled it. For senders that fire
    // one name again and again (animation events) and warn once themselves.
    bool TrySendMessage(std::string_view name, const MessageArg& arg = {});

private:
    friend class Scene;
    friend class Engine;
    friend struct Lifecycle;
    friend GameObject* Instantiate(const GameObject* original, GameObject* parent);
    GameObject(std::string name, bool rect);
    Component* AddComponentInternal(std::unique_ptr<Component> c, Component::Cloner cloner);
    void SetActiveInHierarchy(bool value);
    std::unique_ptr<GameObject> Detach();
    void Attach(std::unique_ptr<GameObject> self, GameObject* parent, Scene* scene, int index = -1);
    void SetSceneRecursive(Scene* scene);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once attached under an active chain
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<GameObject*> childView_;  // the same children as plain pointers, for iteration
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
};

// Deep copy of an object and its subtree under parent (null: a root beside the original).
// References that point inside the copied subtree point at the copies.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
template <class T>
T* Instantiate(const T* component, GameObject* parent = nullptr) {
    const GameObject* source = component->gameObject();
    GameObject* copy = Instantiate(source, parent);
    // The component at the same index of the copy is the copy of the component.
    const auto& from = source->components();
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == component) return static_cast<T*>(copy->components()[i].get());
    return nullptr;
}
// Destroys at the end of this frame, or after delay seconds of scaled time.
void Destroy(Object* object, float delay = 0);
// Destroys now. Prefer Destroy inside frame steps.
void DestroyImmediate(Object* object);
// Moves a root object into the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

// --- templates ------------------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    Component::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>)
        cloner = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
    return static_cast<T*>(AddComponentInternal(std::make_unique<T>(std::forward<Args>(args)...), cloner));
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : childView_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    GetComponents(out);
    for (GameObject* child : childView_) {
        auto more = child->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* at = this; at; at = at->parent_)
        if (T* t = at->GetComponent<T>()) return t;
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace engine
