#pragma once
// ChanceValue: one yes/no roll with a counter that forces a yes after a tuned number of rolls.
// The counter can be kept in the settings store between runs. A plain value held by its owner.
#include <string>

struct ChanceValue {
    // Probability of a yes on each roll, 0..1.
    float chance = 0;
    // When above 0, a yes comes at the latest on this many-th roll since the last yes.
    int autoTrueIn = 0;
    // Rolls since the last yes.
    int rollCount = 0;
    // Settings-store key under which rollCount is kept; empty: not kept.
    std::string key;

    ChanceValue() = default;
    // chance is clamped to [0, 1].
    ChanceValue(float chance, int autoTrueIn);

    // Rolls once (see the counter above); with a key, the counter is stored after every roll.
    bool Roll();
    // Sets key and loads rollCount from the settings store (0 when absent).
    void ApplyPersistent(const std::string& key);

    // Chance 0.5, no forced yes, no key.
    static const ChanceValue Default;
};

inline const ChanceValue ChanceValue::Default{0.5f, 0};
