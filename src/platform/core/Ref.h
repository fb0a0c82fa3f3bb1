#pragma once
// Ref<T>: the way a component keeps another object or component across frames. It reads as
// null once the target is destroyed ("a destroyed object counts as none").
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : nullptr) {}
    // Only this constructor reports to the clone context; moves, assignments and conversions from
    // another Ref type do not.
    Ref(const Ref& other) : handle_(other.handle_) { NoteCopy(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(Ref&&) noexcept = default;
    Ref& operator=(const Ref& other) = default;
    Ref& operator=(Ref&&) noexcept = default;
    Ref& operator=(T* target) { return *this = Ref(target); }

    T* get() const {
        Object* o = handle_ ? handle_->target : nullptr;
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    // Needs a live target, so test the Ref first.
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void Reset() { handle_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    // Any pointer to T, const or not, matches exactly, so a comparison with a plain pointer (as in
    // std::find) never also fits the built-in pointer comparison through operator T*.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, const T*>>>
    friend bool operator==(const Ref& a, U* b) { return a.get() == b; }

private:
    void NoteCopy() {
        // The address of handle_ is stored, not a copy, so that it can be re-pointed later. The
        // Ref must therefore stay where it is until the context has been used.
        if (auto* context = detail::ActiveCloneContext(); context && handle_) context->copiedRefs.push_back(&handle_);
    }
    std::shared_ptr<Object::Handle> handle_;
};

}  // namespace engine
