#pragma once
// ScareWardrobe: the four trays of clothes and what happens once a piece is put on. One tray is
// open at a time, and another opens only once the scarecrow wears a piece of the open one's
// kind; then a touch on empty space puts the open tray away. Each piece put on switches the
// objects its group's action names on or off (the next tray buttons pop in).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "minigames/scarecrow/ScareCrow.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "services/effects/GroupControl.h"
#include "utilities/EnumEx.h"

class ScareWardrobe {
public:
    // The trays, the scarecrow's clothing groups and the buttons that open the trays.
    enum class EGearSpots { Hat = 0, Head = 1, Top = 2, Bottom = 3 };
    friend constexpr auto EnumNames(EGearSpots) {
        return std::array{EnumName<EGearSpots>{"Hat", EGearSpots::Hat}, EnumName<EGearSpots>{"Head", EGearSpots::Head},
                          EnumName<EGearSpots>{"Top", EGearSpots::Top},
                          EnumName<EGearSpots>{"Bottom", EGearSpots::Bottom}};
    }

    // What to switch on or off once a piece of the named group is put on.
    struct GroupUpdateAction {
        std::string name;
        std::vector<engine::Ref<engine::GameObject>> activeObjects;
        std::vector<float> activateDelays;  // missing entries: 0
        std::vector<bool> activateValues;   // missing entries: true
    };

    // Tuned.
    engine::Ref<GroupControl> groupInventories;  // the four trays, one member per gear spot
    std::vector<GroupUpdateAction> actions;
    // Tray opened for a spot that is still empty; for a spot already dressed.
    engine::Ref<engine::AudioSource> audioStarsTap, audioClothsTap;

    // The spot a tray or button name stands for, in any letter case; none for others.
    static std::optional<EGearSpots> SpotOf(std::string_view name);

    // Opens the tray of spot unless that one is open or the open one's kind is still bare;
    // whether it opened.
    bool Open(EGearSpots spot, const ScareCrow* crow);
    // Every frame while the dressing view shows: a touch that ends on nothing puts the open tray
    // away, once the scarecrow wears its kind.
    void CloseOnEmptyTouch(const ScareCrow* crow);
    // Puts every tray away.
    void HideAll();
    // A piece of groupName went on: its action's objects switch, each after its delay, as
    // routines of owner. Whether the group has an action.
    bool RunAction(const std::string& groupName, engine::Component& owner, engine::Ref<ScareCrow> crow);

    // The open tray; null when none is.
    engine::GameObject* activeInventory() const { return activeInventory_.get(); }
    std::optional<EGearSpots> OpenSpot() const;

    void DumpState(nlohmann::json& out) const;

private:
    // Static: it keeps nothing of the wardrobe, only its arguments.
    static engine::Routine ActivateRoutine(engine::Ref<engine::GameObject> target, bool value, float delay,
                                           engine::Ref<ScareCrow> crow);

    engine::Ref<engine::GameObject> activeInventory_;
    std::optional<GroupUpdateAction> lastAction_;  // the action run last (kept, not read)
};
