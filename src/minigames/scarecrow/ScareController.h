#pragma once
// ScareController: the scarecrow field. The child opens one tray of clothes at a time, dresses
// the scarecrow (wardrobe), paints its head in the painting view (painting), and once it wears
// one piece of each kind with a painted head, the scare begins: the birds take fright (birds), a
// show plays tap by tap, and the scarecrow undresses for the next round. Now and then a bird
// admires the outfit. The controller runs the scare and the hints and wires the parts together.
#include <array>
#include <string>
#include <vector>

#include "minigames/scarecrow/ScareBirds.h"
#include "minigames/scarecrow/ScareCrow.h"
#include "minigames/scarecrow/ScareEvents.h"
#include "minigames/scarecrow/ScarePaintingView.h"
#include "minigames/scarecrow/ScareWardrobe.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "services/queues/FloatRange.h"
#include "shell/flow/GameController.h"

class ScareController : public GameController {
public:
    using EGearSpots = ScareWardrobe::EGearSpots;
    using GroupUpdateAction = ScareWardrobe::GroupUpdateAction;
    enum class EHelp {
        Head = 0,
        Hat = 1,
        Top = 2,
        Bottom = 3,
        DragHead = 4,
        ChangeGear = 5,
        TapCrayon = 6,
        SelectColor = 7,
        PaintHead = 8,
        TapPaintBack = 9,
        Scare = 10
    };
    friend constexpr auto EnumNames(EHelp) {
        return std::array{EnumName<EHelp>{"Head", EHelp::Head},
                          EnumName<EHelp>{"Hat", EHelp::Hat},
                          EnumName<EHelp>{"Top", EHelp::Top},
                          EnumName<EHelp>{"Bottom", EHelp::Bottom},
                          EnumName<EHelp>{"DragHead", EHelp::DragHead},
                          EnumName<EHelp>{"ChangeGear", EHelp::ChangeGear},
                          EnumName<EHelp>{"TapCrayon", EHelp::TapCrayon},
                          EnumName<EHelp>{"SelectColor", EHelp::SelectColor},
                          EnumName<EHelp>{"PaintHead", EHelp::PaintHead},
                          EnumName<EHelp>{"TapPaintBack", EHelp::TapPaintBack},
                          EnumName<EHelp>{"Scare", EHelp::Scare}};
    }
    struct ScareAudioMapping {
        int numItems = 0;
        engine::Ref<engine::AudioSource> audio;
        bool isPlayed = false;
    };

    // The parts, each with its tuned values set by the scene.
    ScareWardrobe wardrobe;
    ScareBirds birds;
    ScarePaintingView painting;

    // Tuned.
    engine::Ref<ScareCrow> scareCrow;
    engine::Ref<engine::GameObject> gameStartActivateObject;  // shown at game start and after each scare
    std::vector<engine::Ref<engine::GameObject>> activators;   // hidden when a scare ends
    FloatRange scareDelayRange{1, 1};  // seconds between the end of the show and the undressing
    engine::Ref<engine::AudioSource> audioIntro;
    std::vector<ScareAudioMapping> scareAudioMappings;  // their isPlayed flags are cleared after each scare
    QueueScareSet scareSets;
    engine::Ref<engine::Transform> helpHead, helpHat, helpTop, helpBottom, helpDragHeadStart, helpDragHeadEnd,
        helpCrayon, helpSelectColor, helpPaintBack, helpScare;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }

    // The scene's buttons.
    void ShowInventory(const std::string& spotName);
    void ShowPainter();
    void HidePainter();
    void DoScare();

    // A scare is running.
    bool isScareActive() const { return isScareActive_; }

    bool IsHelpImportant(int key) override;
    bool CanRunHelp(int key) override;
    bool StartHelp(int key) override;

    void DumpState(nlohmann::json& out) const override;

protected:
    void OnGameStart() override;
    bool RunGame() override;
    std::vector<int> GetHelpKeys() override {
        return HelpKeys({EHelp::Head, EHelp::DragHead, EHelp::Hat, EHelp::Top, EHelp::Bottom, EHelp::ChangeGear,
                         EHelp::TapCrayon, EHelp::SelectColor, EHelp::PaintHead, EHelp::TapPaintBack, EHelp::Scare});
    }

private:
    void Complete(EHelp key) { helpController.Complete(static_cast<int>(key), true); }
    void OnGroupUpdated(const std::string& groupName);
    engine::Routine ScareRoutine();
    bool OnScareStep();
    void ShowTap(const engine::Ref<engine::Transform>& at);
    void ShowDrag(engine::Vector3 from, engine::Vector3 to);
    void OnUndressed();

    bool isScareActive_ = false;
    // The touch under way began on the scarecrow.
    bool patBegan_ = false;
};
