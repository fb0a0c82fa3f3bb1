#pragma once
// FlowerSeedPot: the tray of seed bags and the pot. A bag dropped on the pot plants its seeds; a
// bag dropped elsewhere throws them, and those that land in the earth are planted too. Water
// that reaches a pot with seeds makes it wobble and counts towards the flower; during growth
// the water goes to the growing flower instead. A tap on the pot knocks on it.
#include <functional>
#include <map>
#include <vector>

#include "input/OwnedTween.h"
#include "minigames/flower/Flower.h"
#include "minigames/flower/FlowerSeed.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"
#include "services/inventory/InventoryItem.h"

struct FlowerCombination;
class FlowerController;

class FlowerSeedPot {
public:
    // From this many seeds in the pot the tray goes away.
    static constexpr int kMaxSeeds = 24;

    // Binds the pot to its garden and listens to the tray, the seeds and the water.
    void Setup(FlowerController& garden);
    // Stops listening; called before the garden goes.
    void Teardown();
    // One frame: a tap on the pot knocks on it.
    void Update();

    // Shows or hides the tray (its bags bounce out when it hides).
    void ShowInventory(bool show);
    // Empties the pot: every seed shrinks away; the bags dropped are forgotten.
    void RemoveAllSeeds();
    // Plants seed in the pot.
    void AddSeed(FlowerSeed* seed);
    // After planting: the can comes (once), the tray goes from kMaxSeeds seeds on, and the drop
    // count starts again.
    void PostAddedSeed();
    // Wobbles the pot, the more the more water it has had.
    void DoRattleEffect();
    // Water reaching the pot while it holds no seeds (during growth) goes to onWatering, if set.
    void SetGrowthWatering(std::function<void(int)> onWatering) { onWatering_ = std::move(onWatering); }
    // A new cycle: no drops counted yet.
    void ResetDrops() { numWaterDrops_ = 0; }

    // The flower the seeds in the pot ask for: see ChooseFlower.
    Flower* GetFlowerTemplateFromSeeds() const;
    // The two colours with the fewest seeds (first planted first among equals; one colour twice
    // when it came from more than one bag) pick the first combination that holds them, else the
    // fallback.
    static Flower* ChooseFlower(const std::vector<EFlowerSeed>& seedsInPlantingOrder,
                                const std::map<EFlowerSeed, int>& bagsDropped,
                                const std::vector<FlowerCombination>& combinations, Flower* fallback);

    const std::vector<engine::Ref<FlowerSeed>>& seeds() const { return seeds_; }
    int bagsDropped(EFlowerSeed type) const;
    int numWaterDrops() const { return numWaterDrops_; }
    // Level time of the last wobble asked for.
    float lastRattlePlayTime() const { return lastRattlePlayTime_; }

private:
    bool OnSeedCanUse(InventoryItem* item);
    void OnSeedEnter(FlowerSeed* seed, engine::Collider2D* collider);
    void OnWatering(engine::GameObject* source, int numDrops);
    void StartRattleTween();
    void OnRattleDone();

    FlowerController* garden_ = nullptr;
    int numWaterDrops_ = 0;
    std::map<EFlowerSeed, int> numSeedGroupsDropped_;
    std::vector<engine::Ref<FlowerSeed>> seeds_;
    std::function<void(int)> onWatering_;
    OwnedTween rattleTween_;
    float lastRattlePlayTime_ = 0;
};
