/*
 * Picks one branch per type at compile time and formats the value there. A type can meet several
 * tests and the first match wins, so the order of the branches is part of the behaviour. Vectors
 * and colours end in the plain overloads, and a Ref is unwrapped and passed through again as a
 * pointer.
 */
#pragma once
// The text of a value, as lists print it: numbers in their shortest exact form, vectors and
// colours as "(x, y)", scene objects by name, named enumerations by name.
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "utilities/EnumEx.h"

namespace Pelkin::Utilities {

template <class T>
std::string ToText(const T& value);

namespace detail {
template <class T>
concept HasToStringMember = requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};
}  // namespace detail

inline std::string ToText(engine::Vector2 v) { return fmt::format("({}, {})", v.x, v.y); }
inline std::string ToText(engine::Vector3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
inline std::string ToText(engine::Color c) { return fmt::format("RGBA({}, {}, {}, {})", c.r, c.g, c.b, c.a); }

template <class T>
std::string ToText(const T& value) {
    // Strings come first and print unchanged; a char pointer must not be null, as string_view
    // reads up to its terminator.
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, engine::Vector2> || std::is_same_v<T, engine::Vector3> ||
                         std::is_same_v<T, engine::Color>) {
        // Reached when the template is named outright, as in ToText<engine::Vector2>(v); this call
        // without template arguments prefers the plain overload, so it doesn't recurse.
        return ToText(static_cast<T>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Covers bool and char too: true prints "true", 'a' prints "a" and 0.1f prints "0.1".
        return fmt::format("{}", value);
    } else if constexpr (NamedEnum<T>) {
        return EnumEx::ToString(value);
    } else if constexpr (std::is_enum_v<T>) {
        return fmt::format("{}", static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (detail::IsRef<T>::value) {
        return ToText(value.get());
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<engine::GameObject, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        return value ? value->name() : "null";
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<engine::Component, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        return value ? value->name() + " (" + value->TypeName() + ")" : "null";
    } else if constexpr (detail::HasToStringMember<T>) {
        return value.ToString();
    } else {
        // The condition depends on T, so it fires only for types that reach this branch.
        static_assert(fmt::is_formattable<T>::value, "ToText needs a value that can be printed");
        return fmt::format("{}", value);
    }
}

}  // namespace Pelkin::Utilities
