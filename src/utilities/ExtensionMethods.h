#pragma once
// Small helpers on lists, vectors, bounds and the scene hierarchy. Each is a free function on its
// first argument: ExtensionMethods::Shuffle(list), or unqualified after
// `using namespace ExtensionMethods;`.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "utilities/EmptyValue.h"
#include "utilities/ToText.h"
#include "utilities/TypeName.h"

namespace ExtensionMethods {

// --- vectors --------------------------------------------------------------------------------

// A uniform float between range.x and range.y, both ends included.
inline float Random(engine::Vector2 range) { return engine::Random::Range(range.x, range.y); }

// x + (y - x) * delta, with delta clamped to [0, 1].
inline float Range(engine::Vector2 range, float delta) {
    return range.x + (range.y - range.x) * engine::math::Clamp01(delta);
}
inline float Lerp(engine::Vector2 range, float delta) { return Range(range, delta); }

inline void Swap(engine::Vector3& a, engine::Vector3& b) { std::swap(a, b); }

// (self, 0, self) when yAxisToZero, else (self, self, self).
inline engine::Vector3 ToVector3(float self, bool yAxisToZero) {
    return yAxisToZero ? engine::Vector3(self, 0, self) : engine::Vector3(self, self, self);
}

// --- lists ----------------------------------------------------------------------------------

// In place, forward Fisher-Yates: element i is swapped with one at a uniform index in [i, n).
template <class T>
void Shuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        int j = engine::Random::Range(i, n);
        if (j != i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}

// Exchanges two elements; an index outside the list throws std::out_of_range.
template <class T>
void Swap(std::vector<T>& list, int item1Index, int item2Index) {
    auto at = [&](int i) -> T& {
        if (i < 0 || static_cast<size_t>(i) >= list.size()) throw std::out_of_range("Index was out of range!");
        return list[static_cast<size_t>(i)];
    };
    std::swap(at(item1Index), at(item2Index));
}

// A uniform random element, removed first when asked; the empty value for an empty list.
template <class T>
T RandomElement(std::vector<T>& list, bool removeElement = false) {
    if (list.empty()) return Pelkin::Utilities::EmptyValue<T>();
    try {
        const int index = engine::Random::Range(0, static_cast<int>(list.size()));
        T element = list[static_cast<size_t>(index)];
        if (removeElement) list.erase(list.begin() + index);
        return element;
    } catch (const std::exception&) {
        engine::Log::Error("(Pelkin) Failed to get random element!");
        return Pelkin::Utilities::EmptyValue<T>();
    }
}

// Removes and returns element 0; an empty list throws std::out_of_range "List is empty!".
template <class T>
T RemoveFirst(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("List is empty!");
    T element = std::move(list.front());
    list.erase(list.begin());
    return element;
}

template <class T>
T RemoveLast(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("List is empty!");
    T element = std::move(list.back());
    list.pop_back();
    return element;
}

// Removes the first element that matches; true when one was removed.
template <class T, class Predicate>
bool FindAndRemove(std::vector<T>& list, Predicate&& match) {
    auto it = std::find_if(list.begin(), list.end(), match);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Replaces the value of an existing key or adds the pair; true when the key was new.
template <class Map, class Key, class Value>
bool Set(Map& dictionary, const Key& key, Value&& value) {
    return dictionary.insert_or_assign(key, std::forward<Value>(value)).second;
}

template <class T>
std::vector<std::string> ToStringList(const std::vector<T>& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const T& item : list) out.push_back(Pelkin::Utilities::ToText(item));
    return out;
}

namespace detail {
template <class T>
std::string NameOf() {
    return Pelkin::Utilities::TypeName<T>();
}

// The standard conversion: texts are parsed (the whole text, else std::invalid_argument), numbers
// printed, floating values rounded half to even into integers, ranges checked (std::out_of_range).
template <class To, class From>
To Convert(const From& value) {
    if constexpr (std::is_same_v<To, From>) {
        return value;
    } else if constexpr (std::is_same_v<To, std::string>) {
        return Pelkin::Utilities::ToText(value);
    } else if constexpr (std::is_convertible_v<const From&, std::string_view> && std::is_arithmetic_v<To>) {
        std::string_view text(value);
        auto fail = [&] {
            return std::invalid_argument("Cannot convert '" + std::string(text) + "' to " + NameOf<To>());
        };
        if constexpr (std::is_same_v<To, bool>) {
            std::string lower(text);
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (lower == "true") return true;
            if (lower == "false") return false;
            throw fail();
        } else {
            To out{};
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
            if (error == std::errc::result_out_of_range)
                throw std::out_of_range("Value '" + std::string(text) + "' is out of range for " + NameOf<To>());
            if (error != std::errc() || end != text.data() + text.size() || text.empty()) throw fail();
            return out;
        }
    } else if constexpr (std::is_integral_v<To> && std::is_floating_point_v<From>) {
        const double rounded = std::nearbyint(static_cast<double>(value));  // half to even
        if (!(rounded >= static_cast<double>(std::numeric_limits<To>::min()) &&
              rounded <= static_cast<double>(std::numeric_limits<To>::max())))
            throw std::out_of_range("Value is out of range for " + NameOf<To>());
        return static_cast<To>(rounded);
    } else if constexpr (std::is_integral_v<To> && std::is_integral_v<From> && !std::is_same_v<To, bool> &&
                         !std::is_same_v<From, bool>) {
        if (!std::in_range<To>(value)) throw std::out_of_range("Value is out of range for " + NameOf<To>());
        return static_cast<To>(value);
    } else if constexpr ((std::is_enum_v<To> && std::is_integral_v<From>) ||
                         (std::is_integral_v<To> && std::is_enum_v<From>) ||
                         (std::is_arithmetic_v<To> && std::is_arithmetic_v<From>)) {
        return static_cast<To>(value);
    } else {
        static_assert(std::is_convertible_v<const From&, To>, "ChangeType has no conversion between these types");
        return static_cast<To>(value);
    }
}
}  // namespace detail

// Every element converted to T by the standard conversion, in order.
template <class T, class U>
std::vector<T> ChangeType(const std::vector<U>& list) {
    std::vector<T> out;
    out.reserve(list.size());
    for (const U& item : list) out.push_back(detail::Convert<T>(item));
    return out;
}

// --- bounds ---------------------------------------------------------------------------------

// Ends included. The second axis is y for both the position and the bounds, or z for both when
// useZAsY (ground planes laid out in x and z).
inline bool Contains2D(const engine::Bounds& bounds, engine::Vector3 position, bool useZAsY = false) {
    const engine::Vector3 c = bounds.center, e = bounds.extents;
    const float p2 = useZAsY ? position.z : position.y;
    const float c2 = useZAsY ? c.z : c.y, e2 = useZAsY ? e.z : e.y;
    return position.x >= c.x - e.x && position.x <= c.x + e.x && p2 >= c2 - e2 && p2 <= c2 + e2;
}

inline bool Contains2D(const engine::Bounds& bounds, engine::Vector2 position) {
    return Contains2D(bounds, engine::Vector3(position.x, position.y, 0), false);
}

// Strict overlap on x and on y (or z when is3DBounds): touching edges do not intersect.
inline bool Intersects2D(const engine::Bounds& a, const engine::Bounds& b, bool is3DBounds = false) {
    const bool x = std::abs(a.center.x - b.center.x) * 2 < a.extents.x * 2 + b.extents.x * 2;
    const float da = is3DBounds ? a.center.z - b.center.z : a.center.y - b.center.y;
    const float ea = is3DBounds ? a.extents.z : a.extents.y, eb = is3DBounds ? b.extents.z : b.extents.y;
    return x && std::abs(da) * 2 < ea * 2 + eb * 2;
}

// --- texts ----------------------------------------------------------------------------------

// Edit (Levenshtein) distance: insertions, deletions and substitutions cost 1 each. Bytes are
// compared, which is exact for the ASCII names the game compares.
int Distance(std::string_view s, std::string_view t);

// --- hierarchy ------------------------------------------------------------------------------

// Local position zero, local scale one, no local rotation.
void Reset(engine::Transform* transform);

// Clears result, then collects transform itself and every descendant whose name matches, depth
// first, a node before its children, children in index order. True when anything was found.
bool FindChildrenInHierarchy(engine::Transform* transform, std::vector<engine::Transform*>& result,
                             const std::function<bool(const std::string&)>& namePredicate);

// The direct child of that name, else the first match in each child's subtree in index order,
// else null.
engine::Transform* FindChildInHierarchy(engine::Transform* transform, std::string_view name);

}  // namespace ExtensionMethods
