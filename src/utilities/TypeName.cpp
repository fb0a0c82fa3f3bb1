/*
 * Demangles a compiler type name and strips its outer qualifiers; the type_info overload forwards
 * to the const char* one.
 */
#include "utilities/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Pelkin::Utilities {

std::string TypeName(const std::type_info& type) { return TypeName(type.name()); }

std::string TypeName(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free; on failure the mangled text is
    // used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
    std::string full = status == 0 && demangled ? demangled.get() : mangled;
    // Drop the qualifiers of the outer name only; "(anonymous namespace)::" goes with them.
    int depth = 0;
    size_t cut = 0;
    // "A::B<C::D>" sets cut to 3 and gives "B<C::D>", since the inner "::" sits at depth 1.
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        char c = full[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

}  // namespace Pelkin::Utilities
