#pragma once
// Readable type names for messages and name-keyed look-ups. C++ has no reflection, so the name
// comes from the compiler's type information, without namespaces ("Pelkin::Core::Binder" reads
// "Binder"; template arguments are kept).
#include <string>
#include <typeindex>
#include <typeinfo>

namespace Pelkin::Utilities {

// From a mangled name as std::type_info::name() gives it.
std::string TypeName(const char* mangled);
std::string TypeName(const std::type_info& type);
inline std::string TypeName(std::type_index type) { return TypeName(type.name()); }

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace Pelkin::Utilities
