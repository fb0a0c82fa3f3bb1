#pragma once
// A handle on the binding of one type that a client can keep: it sees a replaced object at once,
// and fails once the type is unbound.
#include <memory>
#include <stdexcept>

#include "utilities/Binding.h"
#include "utilities/TypeName.h"

namespace Pelkin::Core {

class IBindingConnection {
public:
    virtual ~IBindingConnection() = default;
    const std::shared_ptr<Binding>& binding() const { return binding_; }
    void SetBinding(std::shared_ptr<Binding> binding) { binding_ = std::move(binding); }

private:
    std::shared_ptr<Binding> binding_;
};

template <class T>
class BindingConnection : public IBindingConnection {
public:
    // The bound object; throws std::runtime_error when there is no binding or it holds nothing.
    T* Get() const {
        T* object = binding() ? binding()->template GetInstance<T>() : nullptr;
        if (!object) throw std::runtime_error("Binding or object is null for: " + Utilities::TypeName<T>());
        return object;
    }
};

}  // namespace Pelkin::Core
