#pragma once
// The weighted choice of a hen's reaction to a tap.
#include <array>

#include "services/queues/ControlledRandom.h"
#include "services/queues/ControlledRandomGroup.h"
#include "utilities/EnumEx.h"

enum class EChickenEffect { Sound = 0, Fart = 1, Special = 2 };
constexpr auto EnumNames(EChickenEffect) {
    return std::array{EnumName<EChickenEffect>{"Sound", EChickenEffect::Sound},
                      EnumName<EChickenEffect>{"Fart", EChickenEffect::Fart},
                      EnumName<EChickenEffect>{"Special", EChickenEffect::Special}};
}

class ChickenRandom : public ControlledRandom<EChickenEffect> {};

class ChickenRandomGroup : public ControlledRandomGroup<ChickenRandom> {
public:
    using Base = ControlledRandomGroup<ChickenRandom>;
    // An empty group, for a controller before its entries are tuned.
    ChickenRandomGroup() = default;
    // Fresh entries (counters at 0) copied from source.
    explicit ChickenRandomGroup(const Base& source) : Base(source) {}
};
