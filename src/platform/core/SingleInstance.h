#pragma once
// SingleInstance<T>: the one way a component the game keeps exactly one of holds itself. The
// class declares
//
//     static inline engine::SingleInstance<GameManager> instance;
//
// and sets it when it is created (Awake), with Set (a newer one takes over) or Claim (the first
// one stays; the caller then removes itself), and Releases it when destroyed. Everyone else only
// reads it: instance.get(), instance->..., if (instance). It reads null before the first one
// exists and once that one is destroyed (it holds a Ref), also after its engine is gone.
#include "platform/core/Ref.h"

namespace engine {

template <class T>
class SingleInstance {
public:
    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    T& operator*() const { return *ref_.get(); }
    explicit operator bool() const { return ref_.get() != nullptr; }
    operator T*() const { return ref_.get(); }

private:
    // Only T changes which object is its instance.
    friend T;

    void Set(T* self) { ref_ = self; }
    // Takes the slot when it is free or already self's; false while another live one holds it.
    bool Claim(T* self) {
        if (ref_ && ref_.get() != self) return false;
        ref_ = self;
        return true;
    }
    // Empties the slot only if self still holds it, so a dying older one never clears a newer one.
    void Release(const T* self) {
        if (ref_.get() == self) ref_.Reset();
    }

    Ref<T> ref_;
};

}  // namespace engine
