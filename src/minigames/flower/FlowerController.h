#pragma once
// FlowerController: the flower garden, played in cycles without end. Seeds from the tray are
// planted in the pot (dropped on it, or thrown and landing in its earth); the watering can then
// comes, and enough water starts a flower chosen by the seed colours; the flower grows only while
// the child keeps watering; once complete, the scissors cut it and the child carries it to a
// character, or lets it fade. Then the tray comes back.
//
// The controller holds the scene's tuned values, the growth and the hints; FlowerSeedPot plants
// and waters, FlowerCutting cuts and carries.
#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "minigames/flower/Flower.h"
#include "minigames/flower/FlowerAnimation.h"
#include "minigames/flower/FlowerCharacter.h"
#include "minigames/flower/FlowerCutting.h"
#include "minigames/flower/FlowerScissor.h"
#include "minigames/flower/FlowerSeed.h"
#include "minigames/flower/FlowerSeedPot.h"
#include "minigames/flower/FlowerWaterCan.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Material.h"
#include "platform/core/Routine.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/inventory/InventoryGroup.h"
#include "services/effects/ParticleTrigger.h"
#include "services/effects/SpriteAppear.h"
#include "shell/flow/GameController.h"

// One entry of the garden's flower list: the seed colours and the flower that grows from them.
struct FlowerCombination {
    std::vector<EFlowerSeed> seedTypes;
    engine::Ref<Flower> flowerTemplate;
};

class FlowerController : public GameController {
public:
    enum class EHelp { Seeds = 0, WaterCan = 1, Scissors = 2, DragFlower = 3 };
    friend constexpr auto EnumNames(EHelp) {
        return std::array{EnumName<EHelp>{"Seeds", EHelp::Seeds}, EnumName<EHelp>{"WaterCan", EHelp::WaterCan},
                          EnumName<EHelp>{"Scissors", EHelp::Scissors}, EnumName<EHelp>{"DragFlower", EHelp::DragFlower}};
    }

    // The pot's wobble while it is watered.
    struct Rattle {
        int numIterations = 2;
        float duration = 0.1f;  // seconds of one swing
        float scale = 0.1f;     // extra scale at full watering
    };

    // Seconds without water during growth before the can hint comes back first.
    static constexpr float kWaterHintAfter = 3;

    engine::Ref<InventoryGroup> inventory;
    engine::Ref<engine::Transform> flowerGrowNode;
    float delayBeforeFlowerGrow = 1.5f;
    std::shared_ptr<FlowerAnimationModel> animationModel = std::make_shared<FlowerAnimationModel>();
    std::shared_ptr<engine::Material> spriteAppearMaterial;
    engine::Ref<engine::Transform> potTransform;
    engine::Ref<engine::Collider2D> potEarthCollider;
    engine::Ref<engine::Collider2D> potEarthExactArea;
    Rattle rattleInfo;
    engine::Ref<FlowerWaterCan> waterCan;
    engine::Ref<ParticleTrigger> particleTrigger;
    int numWaterDropsNeeded = 10;
    engine::Ref<FlowerScissor> scissor;
    engine::Ref<FlowerCharacter> characterScissor;
    std::vector<engine::Ref<FlowerCharacter>> characters;
    float seedThrowForceScale = 1;
    engine::Vector2 seedMaxThrowForce{1, 1};
    engine::Ref<Flower> flowerFallbackTemplate;
    std::vector<FlowerCombination> flowerCombinations;
    engine::Ref<engine::ParticleSystem> flowerGrowEffectTemplate;
    engine::Ref<engine::AudioSource> audioThrowSeeds, audioShowWaterCan, audioPotRattle, audioFlowerGrow, audioFlowerDone,
        audioFlowerCut, audioFlowerPlaced, audioScissorsSelect, audioScissorsDrop;
    engine::Ref<AudioGroupPlayer> audioPopGroup;
    engine::Ref<AudioGroupPlayer> audioAdmireWolf, audioAdmireBird;
    // A tap on the pot knocks on it: this sound and a little squash.
    engine::Ref<engine::AudioSource> audioPotTap;

    void Awake() override;
    void OnDestroy() override;

    // Starts the flower the seeds in the pot ask for.
    void GrowFlower();
    // The cycle is over (the flower given or faded): the tray comes back to an empty pot.
    void StartNewCycle();
    // Between the start of growth and the flower's completion.
    bool isFlowerGrowing() const { return isFlowerGrowing_; }

    // The garden's parts: the tray and the pot, and the scissors with the cut flower.
    FlowerSeedPot& pot() { return pot_; }
    FlowerCutting& cutting() { return cutting_; }

    // Help hooks.
    bool IsHelpImportant(int key) override;
    bool CanRunHelp(int key) override;
    float PreStartHelp(int key, int count) override;
    bool StartHelp(int key) override;
    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }

    void DumpState(nlohmann::json& out) const override;

protected:
    bool RunGame() override;
    std::vector<int> GetHelpKeys() override {
        return HelpKeys({EHelp::Seeds, EHelp::WaterCan, EHelp::Scissors, EHelp::DragFlower});
    }

private:
    // What the growth routine shares with its watering callback.
    struct GrowState {
        float admireTime = 0;
        float timeSinceLastWater = -1;
        bool hasWateredSinceLastRattle = false;
        bool doRattleEffect = false;
        bool isWaiting = false;
    };

    void Complete(EHelp key) { helpController.Complete(static_cast<int>(key), true); }
    void OnFlowerSubDone(FlowerAnimationScale* part);
    engine::ParticleSystem* FetchPetalVFX();
    void RecyclePetalVFX(engine::ParticleSystem* system);
    engine::Routine GrowFlowerRoutine();
    engine::Routine FlowerPetalEffectRoutine(engine::Ref<Flower> flower, float longestDelay);

    FlowerSeedPot pot_;
    FlowerCutting cutting_;
    bool isFlowerGrowing_ = false;
    std::deque<engine::Ref<engine::ParticleSystem>> petalEffects_;
    int numLeafPetalGrown_ = 0;
    std::shared_ptr<SpriteAppear> spriteAppear_;
};
