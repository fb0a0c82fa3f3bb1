#pragma once
// ControlledRandom<V>: one alternative of a weighted choice. A rare alternative is guaranteed to
// become eligible after minOccurance missed checks. Subclass it with a concrete value type
// (class EffectRandom : public ControlledRandom<EEffect> {};) and group the subclass in a
// ControlledRandomGroup.
#include <utility>

template <class V>
class ControlledRandom {
public:
    using ValueType = V;

    // Threshold for the roll and the alternative's priority; 0 or below: always eligible.
    float chance = 0;
    // When above 0, eligible at the latest on this many-th check whose roll missed.
    int minOccurance = 0;
    V value{};
    // Missed checks since the alternative was last chosen (not tuned).
    int checkCount = 0;

    // A default-made TSub with the three fields set and its counter at 0.
    template <class TSub>
    static TSub Create(float chance, int minOccurance, V value) {
        TSub created{};
        created.chance = chance;
        created.minOccurance = minOccurance;
        created.value = std::move(value);
        created.checkCount = 0;
        return created;
    }

    // Whether this alternative is eligible for the roll. A counted miss stays eligible until
    // Choose resets the counter.
    bool Check(float roll) {
        if (chance <= 0 || roll <= chance) return true;
        if (minOccurance <= 0) return false;
        ++checkCount;
        return checkCount >= minOccurance;
    }

    // Takes this alternative: resets the counter and returns the value.
    V Choose() {
        checkCount = 0;
        return value;
    }

    // Ascending comparison by chance: -1, 0 or 1 (NaN sorts below every number).
    int CompareTo(const ControlledRandom& other) const {
        if (chance < other.chance) return -1;
        if (chance > other.chance) return 1;
        if (chance == other.chance) return 0;
        const bool selfNaN = chance != chance, otherNaN = other.chance != other.chance;
        return selfNaN == otherNaN ? 0 : (selfNaN ? -1 : 1);
    }
    bool operator<(const ControlledRandom& other) const { return CompareTo(other) < 0; }
};
