#pragma once
// The things the child drags over the sheep, all tray items that scan for a tuft under a point
// while held: the hair dryer grows wool, the scissors cut edge tufts, a dye colours wool or skin,
// and a decoration hangs on the wool, the skin or the head where it is released.
#include "minigames/sheep/SheepWool.h"
#include "minigames/sheep/SheepWoolController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"
#include "services/inventory/InventoryItem.h"

class SheepWoolTool : public InventoryItem {
public:
    engine::Ref<engine::Transform> scanTransform;
    // Used as a squared distance.
    float scanDistance = 0.25f;
    float stickDistance = 0.1f;
    engine::Ref<SheepWoolController> controller;
    engine::Ref<SheepWool> wool;

    void Start() override;
    void OnDestroy() override;
    void OnPositionUpdate() override;

    // The held tuft, or null when there is none or it is being removed.
    SheepWool* CurrentWool() const { return wool && !wool->isRemoved() ? wool.get() : nullptr; }
    engine::Vector3 ScanPoint() const;

    virtual bool OnFindWoolCheck(SheepWool*) { return true; }
    virtual void OnWoolInteraction() {}
    virtual void OnNoWoolInteraction() {}
};

class SheepDryer : public SheepWoolTool {
public:
    float woolIncreaseSpeed = 1;
    engine::Ref<engine::AudioSource> dryerAudio;

    void OnSelect() override;
    bool OnFindWoolCheck(SheepWool* candidate) override;
    void OnWoolInteraction() override;
    void OnNoWoolInteraction() override;
};

class SheepScissor : public SheepWoolTool {
public:
    // Raised after every cut with the tuft.
    static inline engine::Event<SheepWool*> OnWoolCut;

    float cutCooldown = 0.25f;
    float cutScale = 0.25f;
    float cutVisualsDelta = 0.5f;
    bool isCutting = false;
    engine::Ref<engine::Animator> animator;
    int animationHash = engine::Animator::StringToHash("Cut");

    void Awake() override;
    bool OnFindWoolCheck(SheepWool* candidate) override { return candidate->IsEdge(); }
    // Animation event "PlayCut": the snip, on the scissors' own audio source.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
    void OnWoolInteraction() override;

private:
    engine::Routine CutRoutine(engine::Ref<SheepWool> target);
};

class SheepDye : public SheepWoolTool {
public:
    // Raised when a dye changed a tuft's colour; nothing in the pen listens.
    static inline engine::Event<SheepWool*> OnColorChanged;

    engine::Color color = engine::Color::white();

    void OnWoolInteraction() override;
    void OnNoWoolInteraction() override;

private:
    void Colorize(SheepWool* target);
};

class SheepDecoration : public SheepWoolTool {
public:
    bool ignoreIsOutside() const override { return true; }
    bool OnCanUse() override;
    void OnUse() override;
};

// Marks the tray pages that hold wool tools.
class SheepWoolSlots : public engine::Component {};
