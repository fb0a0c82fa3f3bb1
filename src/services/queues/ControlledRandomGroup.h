#pragma once
// ControlledRandomGroup: a choice among ControlledRandom alternatives for one roll. The eligible
// alternative with the highest chance wins; among equal chances, the first in order.
//
// Copying a group (as the owner does from its tuned group at start) makes fresh alternatives
// with their counters at 0 and an empty result, so the tuned template never counts.
#include <vector>

template <class TRandom, class V = typename TRandom::ValueType>
class ControlledRandomGroup {
public:
    // The alternatives (tuned).
    std::vector<TRandom> randoms;
    // The last check's eligible alternatives, in order; they point into randoms.
    std::vector<TRandom*> result;

    ControlledRandomGroup() = default;
    ControlledRandomGroup(const ControlledRandomGroup& source) { CopyFrom(source); }
    ControlledRandomGroup& operator=(const ControlledRandomGroup& source) {
        if (this != &source) CopyFrom(source);
        return *this;
    }
    // Moving keeps the alternatives where they are, so result stays valid.
    ControlledRandomGroup(ControlledRandomGroup&&) noexcept = default;
    ControlledRandomGroup& operator=(ControlledRandomGroup&&) noexcept = default;

    // Checks every alternative with the same roll (each missing one with a minOccurance counts
    // the miss) and returns the eligible one with the highest chance, or null when none is.
    // Call Choose on the returned alternative to take it.
    TRandom* Check(float roll) {
        result.clear();
        for (TRandom& alternative : randoms)
            if (alternative.Check(roll)) result.push_back(&alternative);
        TRandom* best = nullptr;
        for (TRandom* candidate : result)
            if (!best || candidate->CompareTo(*best) > 0) best = candidate;
        return best;
    }

private:
    void CopyFrom(const ControlledRandomGroup& source) {
        result.clear();
        randoms.clear();
        randoms.reserve(source.randoms.size());
        for (const TRandom& alternative : source.randoms) randoms.push_back(Create(alternative));
    }
    static TRandom Create(const TRandom& source) {
        return TRandom::template Create<TRandom>(source.chance, source.minOccurance, source.value);
    }
};
