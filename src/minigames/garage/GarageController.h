#pragma once
// GarageController: the garage. The child picks a vehicle body from the panel; the crane lowers
// it onto its wheels; then, in any order, the body is painted, tyres are fitted and oiled, nuts
// are placed on the frame and turned with the wrench; dropping the driver into the door drives
// the car away and the panel comes back. A tap on the hook swaps or lifts the body.
#include <array>
#include <optional>
#include <vector>

#include "services/characters/CharacterDraggable.h"
#include "input/CollisionNotifier.h"
#include "minigames/garage/GarageBody.h"
#include "minigames/garage/GarageBodySelection.h"
#include "minigames/garage/GarageDrawer.h"
#include "minigames/garage/GarageHook.h"
#include "minigames/garage/GarageNut.h"
#include "minigames/garage/GarageOil.h"
#include "minigames/garage/GarageWrench.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/characters/CharacterAnimator.h"
#include "services/painting/ColorSelect.h"
#include "services/painting/ColorSelectGroup.h"
#include "services/queues/FloatRange.h"
#include "services/inventory/InventoryGroup.h"
#include "services/inventory/InventoryItem.h"
#include "services/effects/ParticleTrigger.h"
#include "services/queues/QueueInt.h"
#include "services/effects/ShadowNew.h"
#include "shell/flow/GameController.h"

class GarageController : public GameController {
public:
    enum class EHelp {
        ChooseVehicle = 0,
        PaintSelect = 1,
        PaintApply = 2,
        Tire = 3,
        Oil = 4,
        DrawerOpen = 5,
        DragNut = 6,
        WrenchDrag = 7,
        WrenchRotate = 8,
        Bird = 9
    };
    friend constexpr auto EnumNames(EHelp) {
        return std::array{EnumName<EHelp>{"ChooseVehicle", EHelp::ChooseVehicle},
                          EnumName<EHelp>{"PaintSelect", EHelp::PaintSelect},
                          EnumName<EHelp>{"PaintApply", EHelp::PaintApply},
                          EnumName<EHelp>{"Tire", EHelp::Tire},
                          EnumName<EHelp>{"Oil", EHelp::Oil},
                          EnumName<EHelp>{"DrawerOpen", EHelp::DrawerOpen},
                          EnumName<EHelp>{"DragNut", EHelp::DragNut},
                          EnumName<EHelp>{"WrenchDrag", EHelp::WrenchDrag},
                          EnumName<EHelp>{"WrenchRotate", EHelp::WrenchRotate},
                          EnumName<EHelp>{"Bird", EHelp::Bird}};
    }

    struct AudioSources {
        engine::Ref<engine::AudioSource> intro, tireDrag, tireDrop, paintSelect, paintApply, vehicleHitGround, oilUse,
            doorOpen, engine;
        engine::Ref<AudioGroupPlayer> admire;
    };

    // Tuned references and values.
    engine::Ref<GarageBodySelection> bodySelection;
    engine::Ref<GarageHook> hook;
    engine::Ref<InventoryGroup> tires;
    engine::Ref<ColorSelectGroup> colorSelectGroup;
    engine::Ref<ShadowNew> shadow;
    engine::Ref<CharacterDraggable> character;
    engine::Ref<engine::Transform> dropNode;
    engine::Ref<GarageWrench> wrench;
    engine::Ref<GarageOil> oilCan;
    engine::Ref<ParticleTrigger> oilParticleTrigger;
    float oilToWheelHighestY = 2;
    float wrenchNutMaxDistance = 0.5f;
    float paintRadius = 5;
    float paintSoundAliveTime = 0.5f;
    float wheelDropRadius = 2;
    engine::Ref<CollisionNotifier> groundCollisionNotifier;
    AudioSources audios;
    engine::Ref<CharacterAnimator> admireAnimations;
    FloatRange admireTimeRange{1, 1};
    engine::Ref<engine::Transform> helpPaint, helpDrawer, helpBird;
    // Tuned: where a released body lives (the workshop); none makes it a root of the scene.
    engine::Ref<engine::GameObject> workshop;

    // Run-time state.
    bool isBodySelectionActive = false;
    bool isSwitchingBody = false;
    bool isDrivingAway = false;
    engine::Ref<GarageBody> activeBody;
    engine::Ref<ColorSelect> activeColor;
    bool isPainting = false;
    bool hasPainted = false;
    std::vector<engine::Ref<GarageNut>> nuts;
    std::optional<engine::Vector3> lastPaintPosition;
    engine::Ref<MeshPainter> meshPainter;
    engine::Vector3 characterOffscreenPosition;
    float nextAdmireTimer = 0;
    QueueInt admireIntQueue;
    engine::Ref<GarageDrawer> selectedDrawer;

    void Awake() override;
    void OnDestroy() override;
    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }

    void ShowBodySelection();
    void HideBodySelection();
    void Reset(bool hideBodySelection);
    void DeselectPaint();
    void UpdatePaint();
    void StepAdmire(float step);
    void ResetAdmire();
    void OnHookTapped();
    void ReleaseActiveBody();
    void OnBodySelected(GarageBody* body);
    engine::Routine SwitchBody(engine::Ref<GarageBody> bodyTemplate);
    void SpawnNewBody(GarageBody* bodyTemplate);
    void AttachHook(bool moveUp);
    void MoveBodyDown();
    void ShowCharacter();
    void OnCarHitGround(const engine::Collision2D& collision);
    void OnPaintSelect(ColorSelect* color);
    void OnWheelSelect(InventoryItem* item);
    void OnWheelUse(InventoryItem* item);
    void OnDrawerInteract();
    void OnDrawerState(GarageDrawer* drawer, bool isOpen);
    bool OnDrawerNutPlace(GarageNut* nut);
    bool OnOilSelect();
    bool OnOilMove();
    bool OnOilTriggerCheck(engine::GameObject* hit);
    void OnOilTrigger(engine::GameObject* hit, int count);
    bool OnWrenchSelect();
    bool OnWrenchDrop(GarageWrench* droppedWrench);
    void OnWrenchAttach(bool isAttached);
    void OnWrenchRotate();
    bool OnCharacterPickup(CharacterDraggable* driver);
    bool OnCharacterDrop(CharacterDraggable* driver);
    engine::Routine DriveCarRoutine(engine::Ref<CharacterDraggable> driver);
    void OnVehicleDriveDone();

    // Help hooks.
    bool IsHelpImportant(int key) override;
    bool CanRunHelp(int key) override;
    float PreStartHelp(int key, int count) override;
    bool StartHelp(int key) override;

    void DumpState(nlohmann::json& out) const override;

protected:
    void OnGameStart() override;
    bool RunGame() override;
    std::vector<int> GetHelpKeys() override;

private:
    void Complete(EHelp key) { helpController.Complete(static_cast<int>(key), true); }
    // Picking up a tool clears the palette and sends the other tools home, while a body is here.
    void ResetForTool() {
        if (activeBody) Reset(true);
    }
    void SendWrenchHome();
    void SendHookUpEmpty();

    // Set by the hook's and the body's completion callbacks that the timed routines wait for.
    bool hookArrived_ = false;
    bool driveDone_ = false;
};
