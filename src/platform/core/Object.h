#pragma once
// Base of everything that lives in a scene (game objects and components). Each object owns a
// small shared liveness handle; Ref<T> holds the handle, so it turns null once the object dies.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Object {
public:
    struct Handle {
        Object* target = nullptr;
    };

    Object();
    // A copy is a new object: new id, new handle.
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return id_; }
    const std::shared_ptr<Handle>& handle() const { return handle_; }

private:
    int id_;
    std::shared_ptr<Handle> handle_;
};

namespace detail {
// While Instantiate copies a subtree, every Ref copied is noted here so that references into the
// copied subtree can be re-pointed at the copies afterwards.
struct CloneContext {
    std::vector<std::shared_ptr<Object::Handle>*> copiedRefs;
};
CloneContext*& ActiveCloneContext();
}  // namespace detail

}  // namespace engine
