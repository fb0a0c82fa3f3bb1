#pragma once
// Binder: a process-wide registry of single instances keyed by type. Scene controllers bind
// themselves when created and unbind when destroyed; clients look them up by type.
#include <fmt/format.h>

#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "utilities/Binding.h"
#include "utilities/BindingConnection.h"
#include "utilities/BindingCreator.h"
#include "utilities/TypeName.h"

namespace Pelkin::Core {

class Binder {
public:
    // Binds obj under T: a plain pointer is not owned, a shared or unique pointer is kept. No
    // object throws std::invalid_argument "Can't bind NULL to type: T"; an existing binding
    // throws std::runtime_error unless allowReplace, which puts obj into the existing binding.
    template <class T>
    static void Bind(T* obj, bool allowReplace = false) {
        Bind(BoundObject(obj), typeid(T), allowReplace);
    }
    template <class T>
    static void Bind(std::shared_ptr<T> obj, bool allowReplace = false) {
        Bind(BoundObject(std::move(obj)), typeid(T), allowReplace);
    }
    template <class T>
    static void Bind(std::unique_ptr<T> obj, bool allowReplace = false) {
        Bind(BoundObject(std::move(obj)), typeid(T), allowReplace);
    }
    // The untyped form: obj must have been handed in as the type it is bound under.
    static void Bind(BoundObject obj, std::type_index type, bool allowReplace);

    template <class T>
    static void Unbind() {
        Unbind(typeid(T));
    }
    static void Unbind(std::type_index type);

    // The object bound under T (null when the bound object was destroyed). Nothing bound: the
    // creator registered as "TCreator" makes one, which is bound and returned; with no creator,
    // std::runtime_error "No binding found for: T".
    template <class T>
    static T* GetInstance() {
        if (auto binding = Find(typeid(T))) return binding->template GetInstance<T>();
        const std::string name = Utilities::TypeName<T>();
        std::unique_ptr<IBindingCreator> creator = BindingCreatorRegistry::Construct(fmt::format("{0}Creator", name));
        if (!creator) throw std::runtime_error("No binding found for: " + name);
        auto* typed = dynamic_cast<BindingCreator<T>*>(creator.get());
        if (!typed) throw std::runtime_error(fmt::format("{0}Creator does not create a {0}", name));
        Bind<T>(typed->CreateInstance(), false);
        return Find(typeid(T))->template GetInstance<T>();
    }

    // The one connection kept for T, made on first request; it follows binds and unbinds of T.
    template <class T>
    static std::shared_ptr<BindingConnection<T>> GetConnection() {
        auto& connections = Connections();
        auto it = connections.find(typeid(T));
        if (it != connections.end())
            if (auto typed = std::dynamic_pointer_cast<BindingConnection<T>>(it->second)) return typed;
        auto connection = std::make_shared<BindingConnection<T>>();
        connection->SetBinding(Find(typeid(T)));
        connections[typeid(T)] = connection;
        return connection;
    }

    static bool IsBound(std::type_index type) { return Find(type) != nullptr; }

private:
    static std::shared_ptr<Binding> Find(std::type_index type);
    static std::unordered_map<std::type_index, std::shared_ptr<Binding>>& Bindings();
    static std::unordered_map<std::type_index, std::shared_ptr<IBindingConnection>>& Connections();
};

}  // namespace Pelkin::Core
