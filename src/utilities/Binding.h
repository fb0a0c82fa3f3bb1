#pragma once
// Binding: the slot of the binder that holds the one object bound under a type.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/core/Object.h"
#include "utilities/TypeName.h"

namespace Pelkin::Core {

// An object handed to the binder. A plain pointer is not owned (scene components, objects
// owned elsewhere); a shared or unique pointer is kept alive by the binding. Engine objects are
// watched: once destroyed, the binding reads as empty.
class BoundObject {
public:
    BoundObject() = default;
    BoundObject(std::nullptr_t) {}
    template <class T>
    BoundObject(T* object) : object_(std::shared_ptr<void>(), object), type_(typeid(T)) {
        Watch(object);
    }
    template <class T>
    BoundObject(std::shared_ptr<T> object) : object_(object), type_(typeid(T)) {
        Watch(object.get());
    }
    template <class T>
    BoundObject(std::unique_ptr<T> object) : BoundObject(std::shared_ptr<T>(std::move(object))) {}

    // The object, or null when there is none or it was destroyed.
    void* get() const {
        if (alive_ && !alive_->target) return nullptr;
        return object_.get();
    }
    explicit operator bool() const { return get() != nullptr; }
    // The type the object was handed in as.
    std::type_index type() const { return type_; }

private:
    template <class T>
    void Watch(T* object) {
        if constexpr (std::is_base_of_v<engine::Object, T>)
            if (object) alive_ = static_cast<const engine::Object*>(object)->handle();
    }
    std::shared_ptr<void> object_;
    std::shared_ptr<engine::Object::Handle> alive_;
    std::type_index type_ = typeid(void);
};

class Binding {
public:
    explicit Binding(BoundObject obj) : obj(std::move(obj)) {}

    // The bound object as a T; null when the slot is empty. Asking for another type than the one
    // bound is the caller's error (std::runtime_error).
    template <class T>
    T* GetInstance() const {
        void* raw = obj.get();
        if (!raw) return nullptr;
        if (obj.type() != std::type_index(typeid(T)))
            throw std::runtime_error("Bound object of type " + Utilities::TypeName(obj.type()) + " is not a " +
                                     Utilities::TypeName<T>());
        return static_cast<T*>(raw);
    }

    BoundObject obj;
};

}  // namespace Pelkin::Core
