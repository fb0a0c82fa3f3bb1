#pragma once
// SheepController: the sheep pen. It colours tufts under a held finger with the chosen palette
// colour, answers the coat's, the tools', the shower's and the trays' events (sounds, the cut
// puff, falling decorations) and runs the idle hints.
#include <array>
#include <optional>

#include "minigames/sheep/SheepInventorySwitch.h"
#include "minigames/sheep/SheepShower.h"
#include "minigames/sheep/SheepWoolController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/painting/ColorSelect.h"
#include "services/painting/ColorSelectGroup.h"
#include "services/queues/FloatRange.h"
#include "services/inventory/InventoryItem.h"
#include "shell/flow/GameController.h"

class SheepController : public GameController {
public:
    enum class EHelp { Shower = 0, Hairdryer = 1, Scissors = 2, Coloring = 3, DragAccessories = 4, BarberSpinner = 5 };
    friend constexpr auto EnumNames(EHelp) {
        return std::array{EnumName<EHelp>{"Shower", EHelp::Shower}, EnumName<EHelp>{"Hairdryer", EHelp::Hairdryer},
                          EnumName<EHelp>{"Scissors", EHelp::Scissors}, EnumName<EHelp>{"Coloring", EHelp::Coloring},
                          EnumName<EHelp>{"DragAccessories", EHelp::DragAccessories},
                          EnumName<EHelp>{"BarberSpinner", EHelp::BarberSpinner}};
    }

    // Squared reach of the finger when colouring.
    static constexpr float kColorRangeSqr = 0.5f;

    engine::Ref<SheepWoolController> woolController;
    engine::Ref<engine::ParticleSystem> woolCutEffect;
    engine::Ref<ColorSelectGroup> colorSelectGroup;
    engine::Ref<SheepShower> shower;
    // Degrees of the push given to a decoration that falls off.
    FloatRange detachedForceRange{1, 1};
    engine::Ref<engine::AudioSource> audioDecroationSelect;
    engine::Ref<engine::AudioSource> audioDecroationDrop;
    engine::Ref<AudioGroupPlayer> audioWoolColor;
    // A dye or the scissors taken from the tray; any tool or decoration back in the tray; a dye
    // colouring a tuft. Optional.
    engine::Ref<engine::AudioSource> audioToolSelect, audioToolReturn, audioDyeUse;
    engine::Ref<engine::Transform> helpSheep, helpShower, helpHairdryer, helpScissors, helpColoring,
        helpDragAccessories, helpBarberSpinner;
    // The tray pages: a drag hint points at a slot only while the slot's page is on screen, and
    // at the page pole otherwise. The dryer, scissors and decorations anchors lie on
    // helpToolsPage; decorations also have a page of their own with its anchor.
    engine::Ref<SheepInventorySwitch> inventorySwitch;
    int helpToolsPage = 0;
    int helpDecorationsPage = -1;
    engine::Ref<engine::Transform> helpDecorationsOwnPage;
    std::optional<engine::Color> selectedColor;
    bool hasSelectedItem = false;

    void Awake() override;
    void OnDestroy() override;

    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }
    bool CanRunHelp(int key) override;
    bool StartHelp(int key) override;

    void DumpState(nlohmann::json& out) const override;

protected:
    void OnGameStart() override;
    bool RunGame() override;
    std::vector<int> GetHelpKeys() override {
        return HelpKeys({EHelp::Shower, EHelp::Hairdryer, EHelp::Scissors, EHelp::Coloring, EHelp::DragAccessories,
                         EHelp::BarberSpinner});
    }

private:
    void Complete(EHelp key) { helpController.Complete(static_cast<int>(key), true); }
    void UpdateColoring();
    void OnWoolCut(SheepWool* wool);
    void OnShowerState(bool on);
    void OnItemSelect(InventoryItem* item);
    void OnItemReturn(InventoryItem* item);
    void OnItemPickup(InventoryItem* item);
    void OnItemAttached(InventoryItem* item);
    void OnItemDetached(InventoryItem* item);
    void OnDyeColored(SheepWool* wool);
    void OnColorSelect(ColorSelect* select);
    void DeselectPalette();
    void ShowColoringRub(bool fromUserInput);
    // Where a drag hint starts on the page shown now; null when its page is not on screen.
    engine::Transform* DragHintStart(EHelp key) const;
    // Drags from the key's slot to the sheep, or first taps the pole until its page shows.
    void ShowDragHint(EHelp key);
    void Unsubscribe();
};
