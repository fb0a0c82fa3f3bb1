/*
 * Keeps one shared Binding per type and hands it to the connection stored for that type, so a
 * replaced object is seen without a new look-up. Bind creates the slot or refills it, and Unbind
 * drops it and clears the connection. A separate table maps names to the factories that build
 * binding creators.
 */
#include "utilities/Binder.h"

#include <map>

namespace Pelkin::Core {

// Built on first use, so static initialisers in other source files can bind without depending on
// initialisation order.
std::unordered_map<std::type_index, std::shared_ptr<Binding>>& Binder::Bindings() {
    static std::unordered_map<std::type_index, std::shared_ptr<Binding>> bindings;
    return bindings;
}

std::unordered_map<std::type_index, std::shared_ptr<IBindingConnection>>& Binder::Connections() {
    static std::unordered_map<std::type_index, std::shared_ptr<IBindingConnection>> connections;
    return connections;
}

std::shared_ptr<Binding> Binder::Find(std::type_index type) {
    auto& bindings = Bindings();
    auto it = bindings.find(type);
    return it == bindings.end() ? nullptr : it->second;
}

void Binder::Bind(BoundObject obj, std::type_index type, bool allowReplace) {
    const std::string name = Utilities::TypeName(type);
    if (!obj) throw std::invalid_argument("Can't bind NULL to type: " + name);
    // Checked here rather than at the first look-up, so a wrong binding never gets in.
    if (obj.type() != type)
        throw std::invalid_argument("Can't bind " + Utilities::TypeName(obj.type()) + " to type: " + name);
    auto& bindings = Bindings();
    auto it = bindings.find(type);
    if (it == bindings.end()) {
        auto binding = std::make_shared<Binding>(std::move(obj));
        bindings.emplace(type, binding);
        // A connection stored before this Bind, or cleared by an earlier Unbind, is attached to
        // the new binding here.
        if (auto c = Connections().find(type); c != Connections().end()) c->second->SetBinding(binding);
        return;
    }
    // An object destroyed without unbinding counts as none: its slot may be filled again.
    if (!allowReplace && it->second->obj) throw std::runtime_error("Binding already exist for type: " + name);
    it->second->obj = std::move(obj);  // connections share the binding and see the new object
}

void Binder::Unbind(std::type_index type) {
    // Whoever still holds the erased Binding keeps it and its object alive; a later Bind makes a
    // fresh Binding that such a holder does not see.
    Bindings().erase(type);
    if (auto c = Connections().find(type); c != Connections().end()) c->second->SetBinding(nullptr);
}

namespace {
std::map<std::string, BindingCreatorRegistry::Factory>& Creators() {
    static std::map<std::string, BindingCreatorRegistry::Factory> creators;
    return creators;
}
}  // namespace

void BindingCreatorRegistry::Register(const std::string& name, Factory factory) { Creators()[name] = std::move(factory); }

void BindingCreatorRegistry::Unregister(const std::string& name) { Creators().erase(name); }

std::unique_ptr<IBindingCreator> BindingCreatorRegistry::Construct(const std::string& name) {
    auto it = Creators().find(name);
    // An unknown name and an empty factory both give null, so the caller has to check the result.
    return it == Creators().end() || !it->second ? nullptr : it->second();
}

}  // namespace Pelkin::Core
