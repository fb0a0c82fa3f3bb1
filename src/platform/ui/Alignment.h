#pragma once
// Where content sits in a rectangle: text in its label, children in a layout group.
#include <array>
#include <string_view>

namespace engine {

enum class EAlignment {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
constexpr std::array<std::string_view, 9> kAlignmentNames = {
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

// 0 at the left, 0.5 centred, 1 at the right.
constexpr float AlignmentX(EAlignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// 0 at the top, 0.5 in the middle, 1 at the bottom.
constexpr float AlignmentFromTop(EAlignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace engine
