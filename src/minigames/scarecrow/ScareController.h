#pragma once
// ScareController: the scarecrow field. The child opens one tray of clothes at a time, dresses
// the scarecrow, paints its head in the painting view, and once it wears one piece of each kind
// with a painted head, the scare begins: the birds take fright, a show plays tap by tap, and the
// scarecrow undresses for the next round. Now and then a bird admires the outfit.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "minigames/scarecrow/ScareCrow.h"
#include "minigames/scarecrow/ScareEvents.h"
#include "minigames/scarecrow/ScarePainter.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/queues/FloatRange.h"
#include "services/effects/GoMove.h"
#include "services/effects/GroupControl.h"
#include "services/queues/IntRange.h"
#include "services/painting/SpritePainter.h"
#include "shell/flow/GameController.h"

class ScareController : public GameController {
public:
    enum class EGearSpots { Hat = 0, Head = 1, Top = 2, Bottom = 3 };
    friend constexpr auto EnumNames(EGearSpots) {
        return std::array{EnumName<EGearSpots>{"Hat", EGearSpots::Hat}, EnumName<EGearSpots>{"Head", EGearSpots::Head},
                          EnumName<EGearSpots>{"Top", EGearSpots::Top},
                          EnumName<EGearSpots>{"Bottom", EGearSpots::Bottom}};
    }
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

    // What to switch on or off once a piece of the named group is put on.
    struct GroupUpdateAction {
        std::string name;
        std::vector<engine::Ref<engine::GameObject>> activeObjects;
        std::vector<float> activateDelays;  // missing entries: 0
        std::vector<bool> activateValues;   // missing entries: true
    };
    struct ScareAudioMapping {
        int numItems = 0;
        engine::Ref<engine::AudioSource> audio;
        bool isPlayed = false;
    };

    engine::Ref<ScareCrow> scareCrow;
    engine::Ref<engine::GameObject> gameStartActivateObject;
    engine::Ref<GroupControl> groupInventories;
    std::vector<engine::Ref<engine::GameObject>> activators;
    std::vector<GroupUpdateAction> actions;
    engine::Ref<engine::Animator> bird1Animator, bird2Animator;
    FloatRange scareDelayRange{1, 1};
    engine::Ref<engine::GameObject> normalMode;
    engine::Ref<ScarePainter> painterMode;
    engine::Ref<GoMove> painterOpenObject;
    std::vector<engine::Ref<SpritePainter>> headPainters;
    engine::Ref<engine::AudioSource> audioIntro, audioStarsTap, audioClothsTap;
    engine::Ref<AudioGroupPlayer> bird1AdmireAudios, bird2AdmireAudios;
    IntRange admireItemRange{1, 1};
    std::vector<ScareAudioMapping> scareAudioMappings;
    QueueScareSet scareSets;
    engine::Ref<engine::Transform> helpHead, helpHat, helpTop, helpBottom, helpDragHeadStart, helpDragHeadEnd,
        helpCrayon, helpSelectColor, helpPaintBack, helpScare;

    // State.
    std::optional<GroupUpdateAction> lastAction;
    engine::Ref<engine::GameObject> activeInventory;
    bool isScareActive = false;
    int nextAdmireCountdown = 0;
    bool lastBirdFirstReacted = false;
    bool isFirstPainterOpen = true;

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

    // A bird reacts (bird 1 when playBird1, a coin toss when not given); whether bird 1 reacted.
    bool PlayReaction(bool nextIsIdle, std::optional<bool> playBird1 = std::nullopt);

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
    bool IsNormalModeShown() const { return normalMode && normalMode->activeSelf(); }
    bool IsPainterShown() const { return painterMode && painterMode->gameObject()->activeSelf(); }
    std::optional<EGearSpots> OpenSpot() const;
    void OnGroupUpdated(const std::string& groupName);
    void CountDownAdmire();
    engine::Routine ActivateRoutine(engine::Ref<engine::GameObject> target, bool value, float delay);
    engine::Routine ScareRoutine();
    bool OnScareStep();
    void ShowTap(const engine::Ref<engine::Transform>& at);
    void ShowDrag(engine::Vector3 from, engine::Vector3 to);
    void OnUndressed();

    // The touch under way began on the scarecrow.
    bool patBegan_ = false;
};
