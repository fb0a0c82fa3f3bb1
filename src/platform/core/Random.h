#pragma once
// The one seedable random source of the game, so tests and replays can fix it.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform float from the closed range [min, max].
    static float Range(float min, float max);
    // Uniform integer from the half-open range [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform float from [0, 1].
    static float value();
    static uint32_t NextUInt();
};

}  // namespace engine
