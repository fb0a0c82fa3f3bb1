#pragma once
// The screen shapes a family's device may have, each as a picture size: 4:3, 16:9, 19.5:9, 21:9,
// 1:1 and portrait 9:16.
namespace hayloft::test {

struct Shape {
    const char* name;
    int width, height;
};
inline constexpr Shape kShapes[] = {{"4x3", 1024, 768},  {"16x9", 1280, 720}, {"19_5x9", 1560, 720},
                                    {"21x9", 1680, 720}, {"1x1", 900, 900},   {"9x16", 720, 1280}};

}  // namespace hayloft::test
