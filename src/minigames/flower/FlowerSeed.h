#pragma once
// The garden's seeds: EFlowerSeed (the seed colours), FlowerSeed (one loose seed with its 2D body)
// and FlowerSeedGroup (a seed bag from the tray that breaks into a few seeds when taken).
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "services/inventory/InventoryItem.h"
#include "utilities/EnumEx.h"

enum class EFlowerSeed { Purple = 0, Yellow = 1, Blue = 2, Green = 3, Orange = 4, Black = 5 };
constexpr auto EnumNames(EFlowerSeed) {
    return std::array{EnumName<EFlowerSeed>{"Purple", EFlowerSeed::Purple}, EnumName<EFlowerSeed>{"Yellow", EFlowerSeed::Yellow},
                      EnumName<EFlowerSeed>{"Blue", EFlowerSeed::Blue}, EnumName<EFlowerSeed>{"Green", EFlowerSeed::Green},
                      EnumName<EFlowerSeed>{"Orange", EFlowerSeed::Orange}, EnumName<EFlowerSeed>{"Black", EFlowerSeed::Black}};
}

class FlowerSeed : public engine::Component {
public:
    // Raised whenever a seed enters any trigger, with the trigger's collider.
    static inline engine::Event<FlowerSeed*, engine::Collider2D*> OnSeedEnter;

    // Below this world height a lost seed removes itself.
    static constexpr float kLowestY = -10;

    EFlowerSeed type = EFlowerSeed::Purple;
    engine::Ref<engine::Rigidbody2D> rigidbody2D;

    // Leaves the bag for the bag's parent and flies off with an instant impulse.
    void Release(engine::Vector2 impulse);
    // The body stops simulating (the seed sits still where it is).
    void Stop();

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void DumpState(nlohmann::json& out) const override;
};

class FlowerSeedGroup : public InventoryItemTyped<EFlowerSeed> {
public:
    int minSeeds = 2;
    // Exclusive bound: the defaults always give 2 seeds.
    int maxSeeds = 3;
    // Range of a seed's distance from the bag's centre, drawn apart for x and y.
    engine::Vector2 spawnRadius{1, 1};
    std::vector<engine::Ref<FlowerSeed>> seeds;

    // A released bag is offered to the game wherever it is dropped.
    bool ignoreIsOutside() const override { return true; }

    void Awake() override;
    // Taken from the tray: the select sound, then the bag breaks into its seeds.
    void OnSelect() override;
    // Every seed flies off with its own impulse between 0.8 x force and force on each axis.
    void ReleaseSeeds(engine::Vector2 force);
    // Moves the bag to the collider's centre height and pulls children outside it onto its bounds.
    void ConfineSeeds(const engine::Collider2D* collider);

private:
    void CreateSeeds();
    // The bag's own seed drawings, hidden on creation and copied for each seed.
    std::vector<engine::Ref<engine::GameObject>> templates_;
};
