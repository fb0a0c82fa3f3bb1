/*
 * Declares the state that ties painting, tack and hints together in the stable. The two optionals
 * carry the painting from frame to frame, and the EHelp values, cast to int, are the keys under
 * which the base class and helpController know each hint. The scene references may be unset; the
 * code checks them before use.
 */
#pragma once
// StableController: the stable. The child paints the rocking horse with the palette, grooms it
// with brush, comb and yarn, and dresses it with saddle, bridle and blanket from the chest. The
// controller paints, plays the item sounds, hands worn tack back and runs the hints.
#include <array>
#include <optional>
#include <vector>

#include "minigames/stable/StableHorse.h"
#include "minigames/stable/StableItem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "services/painting/ColorSelectGroup.h"
#include "shell/flow/GameController.h"

class StableController : public GameController {
public:
    // A new hint also needs a name in EnumNames, an entry in GetHelpKeys and a case in StartHelp,
    // plus one in CanRunHelp if it has a condition.
    enum class EHelp {
        ColorSelect = 0,
        ColorApply = 1,
        Saddle = 2,
        Comb = 3,
        Yarn = 4,
        Brush = 5,
        Chest = 6,
        Blanket = 7
    };
    // The unnamed argument only carries the enum type; the table gives HelpKeyName its names.
    friend constexpr auto EnumNames(EHelp) {
        return std::array{EnumName<EHelp>{"ColorSelect", EHelp::ColorSelect},
                          EnumName<EHelp>{"ColorApply", EHelp::ColorApply},
                          EnumName<EHelp>{"Saddle", EHelp::Saddle},
                          EnumName<EHelp>{"Comb", EHelp::Comb},
                          EnumName<EHelp>{"Yarn", EHelp::Yarn},
                          EnumName<EHelp>{"Brush", EHelp::Brush},
                          EnumName<EHelp>{"Chest", EHelp::Chest},
                          EnumName<EHelp>{"Blanket", EHelp::Blanket}};
    }

    engine::Ref<ColorSelectGroup> colorGroup;
    engine::Ref<StableHorse> horse;
    engine::Ref<engine::AudioSource> audioItemSelect, audioItemDrop;
    engine::Ref<engine::Transform> helpHorse, helpPaint, helpSaddle, helpComb, helpHair, helpYarn, helpBrush, helpChest,
        helpBlanket;
    engine::Ref<engine::GameObject> helpChestContent;  // the chest's inside, shown while it is open
    // Empty means no colour in hand. While it is set, OnItemActivate leaves worn tack alone.
    std::optional<engine::Color> selectedColor;
    // Where the current stroke last touched the horse; empty until a stroke reaches it.
    std::optional<engine::Vector3> lastPaintPosition;

    void OnEnable() override;
    void OnDisable() override;
    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }
    bool CanRunHelp(int key) override;
    bool StartHelp(int key) override;

    void OnItemSelect(StableItem* item);
    void OnItemDrop(StableItem* item);
    void OnItemActivate(StableItem::EType type);
    void OnColorSelect(ColorSelect* selected);
    void DeselectColor();

    void DumpState(nlohmann::json& out) const override;

protected:
    void OnGameStart() override;
    bool RunGame() override;
    std::vector<int> GetHelpKeys() override {
        return HelpKeys({EHelp::ColorSelect, EHelp::ColorApply, EHelp::Comb, EHelp::Yarn, EHelp::Saddle, EHelp::Brush,
                         EHelp::Chest, EHelp::Blanket});
    }

private:
    // Called repeatedly, for example on each painted frame, not just at the first success.
    void CompleteOnce(EHelp key) { helpController.Complete(static_cast<int>(key), true); }
    // Without helpChestContent the chest counts as closed, so the Blanket hint does not run.
    bool ChestIsOpen() const { return helpChestContent && helpChestContent->activeInHierarchy(); }
};
