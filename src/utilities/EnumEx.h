#pragma once
// Enumeration names. C++ enumerations carry no names, so each enumeration that is printed or
// parsed declares a constexpr name table next to it, found by argument-dependent look-up:
//
//   enum class EAnimation { None, Idle, Dance };
//   constexpr auto EnumNames(EAnimation) {
//       return std::array{EnumName<EAnimation>{"None", EAnimation::None}, ...};
//   }
//
// (inside a class, declare it as a friend so that nested enumerations are found too).
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumNames(e); };

class EnumEx {
public:
    // The member of that name, compared without regard to letter case. A name that is no member
    // throws std::invalid_argument.
    template <NamedEnum T>
    static T Parse(std::string_view value) {
        for (const auto& entry : EnumNames(T{}))
            if (EqualsIgnoreCase(entry.name, value)) return entry.value;
        throw std::invalid_argument("Requested value '" + std::string(value) + "' was not found.");
    }

    // The name of a member; a value without a name prints as its number.
    template <NamedEnum T>
    static std::string ToString(T value) {
        for (const auto& entry : EnumNames(T{}))
            if (entry.value == value) return std::string(entry.name);
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    }

private:
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};
