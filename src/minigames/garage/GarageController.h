#pragma once
// GarageController: the garage. The child picks a vehicle body from the panel; the crane lowers
// it onto its wheels; then, in any order, the body is painted, tyres are fitted and oiled, nuts
// are placed on the frame and turned with the wrench; dropping the driver into the door drives
// the car away and the panel comes back. A tap on the hook swaps or lifts the body.
//
// The controller holds the scene's tuned values and the hints; the work is done by its parts:
// GarageVehicleBay (panel, crane, driver, drive-away), GaragePaintJob, GarageToolBench (tyres,
// oil, nuts, wrench) and GarageOnlooker (the dog).
#include <array>
#include <string>
#include <vector>

#include "services/characters/CharacterDraggable.h"
#include "input/CollisionNotifier.h"
#include "minigames/garage/GarageBody.h"
#include "minigames/garage/GarageBodySelection.h"
#include "minigames/garage/GarageDrawer.h"
#include "minigames/garage/GarageHook.h"
#include "minigames/garage/GarageNut.h"
#include "minigames/garage/GarageOil.h"
#include "minigames/garage/GarageOnlooker.h"
#include "minigames/garage/GaragePaintJob.h"
#include "minigames/garage/GarageToolBench.h"
#include "minigames/garage/GarageVehicleBay.h"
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

    void Awake() override;
    void OnDestroy() override;
    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }

    // Puts the paint down, sends the wrench home, lets the hook be tapped again and, if asked,
    // slides the body panel out: what every new piece of work starts with.
    void Reset(bool hideBodySelection);

    // The garage's parts: the vehicle's way through the workshop, its paint, the tools, the dog.
    GarageVehicleBay& bay() { return bay_; }
    GaragePaintJob& paint() { return paint_; }
    GarageToolBench& tools() { return tools_; }
    GarageOnlooker& onlooker() { return onlooker_; }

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
    GarageVehicleBay bay_;
    GaragePaintJob paint_;
    GarageToolBench tools_;
    GarageOnlooker onlooker_;
};

// Marks a hint of the garage as done (once).
inline void CompleteHint(GarageController& garage, GarageController::EHelp key) {
    garage.GetHelpController().Complete(static_cast<int>(key), true);
}
