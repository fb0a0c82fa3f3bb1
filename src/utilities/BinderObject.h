#pragma once
// A base for asset objects (plain data, not in any scene) that are made and bound in one step.
// They live until released; the binder watches them, so a released object reads as unbound.
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "utilities/Binder.h"

namespace Pelkin::Core {

class BinderObject : public engine::Object {
public:
    BinderObject() = default;
    ~BinderObject() override = default;

    // Makes a T, kept until Release. With bind it is bound under T without replacing (an existing
    // binding throws, and the new object is released again).
    template <class T>
    static T* Create(bool bind) {
        static_assert(std::is_base_of_v<BinderObject, T>, "Create needs a BinderObject type");
        auto owned = std::make_unique<T>();
        T* object = owned.get();
        Live().push_back(std::move(owned));
        if (bind) {
            try {
                Binder::Bind<T>(object, false);
            } catch (...) {
                object->Release(false);
                throw;
            }
        }
        return object;
    }

    // Destroys this object at once; with unbind, its type is unbound first. Do not touch the
    // object afterwards.
    void Release(bool unbind);

private:
    static std::vector<std::unique_ptr<BinderObject>>& Live();
};

}  // namespace Pelkin::Core
