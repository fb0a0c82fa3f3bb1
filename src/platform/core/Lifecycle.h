#pragma once
// The lifecycle rules of the object model in one place (ARCHITECTURE.md, "The lifecycle contract").
namespace engine {

class Component;
class GameObject;
class Scene;

struct Lifecycle {
    // Awake (once) and OnEnable for every component of the active part of the subtree that has
    // not had them. Safe to call repeatedly; does nothing while the lifecycle is held.
    static void Sync(GameObject* root);
    static void SyncComponent(Component* c);
    // Marks the subtree active in the hierarchy where its own flags allow (no callbacks).
    static void MarkActive(GameObject* root);
    // Marks the subtree inactive, calls OnDisable and stops the routines of its components.
    static void Deactivate(GameObject* root);
    static void DestroyNow(GameObject* go);
    static void DestroyNow(Component* c);

    // Used by Instantiate and DontDestroyOnLoad.
    struct CloneMap;
    static GameObject* CloneTree(const GameObject* original, CloneMap& map);
    static void MoveRootToScene(GameObject* root, Scene* target);

private:
    static void CallOnDestroy(GameObject* go);
};

}  // namespace engine
