/*
 * Rolls a yes/no chance whose counter forces a yes in time, optionally keeping that counter in the
 * settings store between runs.
 */
#include "services/queues/ChanceValue.h"

#include <limits>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/services/Settings.h"

ChanceValue::ChanceValue(float chance_, int autoTrueIn_) : chance(engine::math::Clamp01(chance_)), autoTrueIn(autoTrueIn_) {}

bool ChanceValue::Roll() {
    bool yes = false;
    if (autoTrueIn > 0) {
        if (rollCount < std::numeric_limits<int>::max()) ++rollCount;  // a stored count may be anything
        // With autoTrueIn at 3, two misses bring the count to 2 and the third roll is a sure yes.
        yes = rollCount >= autoTrueIn;
    }
    if (!yes) yes = chance >= engine::Random::Range(0.0f, 1.0f);
    if (yes) rollCount = 0;
    if (!key.empty()) engine::Settings::SetInt(key, rollCount);
    return yes;
}

void ChanceValue::ApplyPersistent(const std::string& key_) {
    key = key_;
    rollCount = engine::Settings::GetInt(key, 0);
}
