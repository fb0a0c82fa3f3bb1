#pragma once
// The "empty value" of a type: what a failed or empty pick returns. No object for references,
// zero for numbers, the empty text, and the all-zero colour (a default engine colour is white).
#include "platform/core/Math.h"

namespace Pelkin::Utilities {

template <class T>
T EmptyValue() {
    if constexpr (std::is_same_v<T, engine::Color>) return engine::Color(0, 0, 0, 0);
    else return T{};
}

}  // namespace Pelkin::Utilities
