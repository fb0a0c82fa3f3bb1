#pragma once
// PositionAdapt: on a screen wider (or narrower) than the design, pushes its object sideways by
// half the extra width times percentage, once, when created.
#include <array>
#include <string_view>

#include "shell/adapt/AdaptBase.h"

class PositionAdapt : public AdaptBase {
public:
    enum class EDirection { Left = 0, Right = 1 };
    static constexpr std::array<std::string_view, 2> kDirectionNames = {"Left", "Right"};

    // Tuned.
    EDirection direction = EDirection::Left;
    float percentage = 1;

    void Awake() override;
};
