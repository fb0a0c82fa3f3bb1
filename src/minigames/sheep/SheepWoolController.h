#pragma once
// SheepWoolController: owns the sheep's coat. It adds tufts at growth points or free root places,
// hides root tufts that are cut away and shows them again, finds tufts near a point for the
// tools, and turns the shower's water into shrinking, whitening and drips.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "minigames/sheep/SheepWool.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/core/Routine.h"
#include "services/effects/ParticleTrigger.h"

class SheepWoolController : public engine::Component {
public:
    engine::Ref<engine::CapsuleCollider2D> bodyCollider;
    engine::Ref<SheepWool> bodyWool;
    engine::Ref<engine::Collider2D> woolAreaCollider;
    // Optional: the head's area. It counts as skin for decorations, which then move with the head.
    engine::Ref<engine::Collider2D> headCollider;
    engine::Ref<ParticleTrigger> waterTrigger;
    float nodeAngle = 20;
    float nodeDistance = 1;
    float woolSnapRange = 1;
    engine::Ref<SheepWool> woolTemplate;
    std::vector<engine::Ref<SheepWool>> rootWools;
    int maxWools = 100;
    float waterReduceStrength = 0.5f;
    float waterColorMove = 1;
    engine::Ref<engine::ParticleSystem> waterDripVFX;
    float waterDripCooldown = 0.15f;
    int waterDripMaxCount = 5;
    engine::Ref<engine::AudioSource> audioWoolAppear, audioWoolDisappear;

    std::vector<engine::Vector3> freeRootPositions;
    std::vector<std::pair<engine::Vector3, engine::Ref<SheepWool>>> hiddenRootWools;
    std::vector<engine::Ref<SheepWool>> allWools;
    std::vector<std::pair<engine::Ref<SheepWool>, int>> wetWools;
    std::vector<engine::Ref<SheepWool>> drippingWool;
    int rootStartLayer = 0;
    bool isShowerRunning = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Computes the growth points of every root tuft (they start full-grown).
    void Initialize();
    bool HasAnyWool() const { return freeRootPositions.size() < rootWools.size(); }
    // A new tuft at the growth point or free root place nearest to position; none at the limit
    // or when there is no place.
    SheepWool* AddWool(engine::Vector3 position);
    // The tuft nearest in x and y within rangeSqr that onCheck accepts (ties: the earlier one).
    SheepWool* FindWool(engine::Vector3 position, float rangeSqr,
                        const std::function<bool(SheepWool*)>& onCheck = {}) const;
    SheepWool* GetBodyWoolIfInRange(engine::Vector3 position) const;
    // The head's area when it lies under position (decorations hang there), else null.
    engine::Transform* GetHeadIfInRange(engine::Vector3 position) const;
    std::optional<engine::Vector3> FindClosestFreeRootNode(engine::Vector3 position, float rangeSqr) const;

    // Water particles hit object numCollisions times this frame.
    void OnWaterTrigger(engine::GameObject* object, int numCollisions);
    void OnShower(bool running) { isShowerRunning = running; }

    int WetCount(const SheepWool* wool) const;
    void DumpState(nlohmann::json& out) const override;

private:
    void AddFreePositions(SheepWool* wool, bool isMaxSize);
    bool OnWoolDestroy(SheepWool* wool);
    int* WetEntry(const SheepWool* wool);
    void RemoveWet(const SheepWool* wool);
    engine::Routine DripRoutine(engine::Ref<SheepWool> wool);
};
