#pragma once
// Factories the binder uses when a type is asked for and nothing is bound. The creator of Foo is
// the class named "FooCreator"; C++ cannot find a class by its name, so creators register here:
//
//   struct FooCreator : Pelkin::Core::BindingCreator<Foo> {
//       std::shared_ptr<Foo> CreateInstance() override { return std::make_shared<Foo>(); }
//   };
//   static Pelkin::Core::BindingCreatorRegistration<FooCreator> fooCreator;
#include <functional>
#include <memory>
#include <string>

#include "utilities/TypeName.h"

namespace Pelkin::Core {

class IBindingCreator {
public:
    virtual ~IBindingCreator() = default;
};

template <class T>
class BindingCreator : public IBindingCreator {
public:
    // A new object; the binder keeps it bound under T. Return an unowned pointer
    // (std::shared_ptr<T>(std::shared_ptr<void>(), p)) for objects owned elsewhere, such as
    // scene components.
    virtual std::shared_ptr<T> CreateInstance() = 0;
};

class BindingCreatorRegistry {
public:
    using Factory = std::function<std::unique_ptr<IBindingCreator>()>;
    // Registers (or replaces) the creator class known by name.
    static void Register(const std::string& name, Factory factory);
    static void Unregister(const std::string& name);
    // A new creator of that name, or null when none is registered.
    static std::unique_ptr<IBindingCreator> Construct(const std::string& name);
};

// Registers C under its class name at static initialisation.
template <class C>
struct BindingCreatorRegistration {
    BindingCreatorRegistration() {
        BindingCreatorRegistry::Register(Utilities::TypeName<C>(), [] { return std::make_unique<C>(); });
    }
};

}  // namespace Pelkin::Core
