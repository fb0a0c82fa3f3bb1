/*
 * Draws every random number from one generator held in a function-local static. Each draw advances
 * that shared state, so the results depend on the order of calls across the whole program, and
 * seeding again restarts the sequence.
 */
#include "platform/core/Random.h"

namespace engine {

namespace {
// xoshiro128** : small, fast and good enough for game choices.
struct Generator {
    uint32_t s[4];
    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    void Seed(uint64_t seed) {
        // splitmix64 spreads the seed over the state.
        for (int i = 0; i < 4; i += 2) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            s[i] = static_cast<uint32_t>(z);
            s[i + 1] = static_cast<uint32_t>(z >> 32);
        }
    }
    uint32_t Next() {
        uint32_t result = Rotl(s[1] * 5, 7) * 9, t = s[1] << 9;
        s[2] ^= s[0]; s[3] ^= s[1]; s[1] ^= s[2]; s[0] ^= s[3];
        s[2] ^= t; s[3] = Rotl(s[3], 11);
        return result;
    }
};

Generator& Gen() {
    // The starting seed is fixed, so the sequence is the same on each run until InitState is
    // called.
    static Generator g = [] { Generator x{}; x.Seed(0x4861796C6F6674ull); return x; }();
    return g;
}
}  // namespace

void Random::InitState(uint64_t seed) { Gen().Seed(seed); }

uint32_t Random::NextUInt() { return Gen().Next(); }

float Random::value() {
    // 24 bits over 2^24 - 1 so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    // Returns without a draw, so the sequence does not advance.
    if (max <= min) return min;
    // Widened to 64 bits because max - min can overflow an int. The draw is then scaled by span /
    // 2^32: for Range(2, 5), a draw of 2^31 gives (2^31 * 3) >> 32 = 1, so 3.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextUInt()) * span) >> 32));
}

}  // namespace engine
