/*
 * Keeps at most one tray open, in activeInventory_, and decides when another may replace it. The
 * open spot is not stored but read from the tray object's name, so a tray must be named after its
 * spot. What is worn is asked of the scarecrow at each call. RunAction finds a group's action by
 * exact name and starts one routine per object on the owner.
 */
#include "minigames/scarecrow/ScareWardrobe.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "shell/world/InputTunnel.h"

using namespace engine;

namespace {
bool Wears(const ScareCrow* crow, ScareWardrobe::EGearSpots spot) {
    return crow && crow->HasItem(EnumEx::ToString(spot));
}
}  // namespace

std::optional<ScareWardrobe::EGearSpots> ScareWardrobe::SpotOf(std::string_view name) {
    for (const auto& entry : EnumNames(EGearSpots{})) {
        // Whole names must match here, unlike the substring match in ScareCrow: "hat" gives Hat,
        // "Hat_Straw" gives none.
        if (entry.name.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(entry.name[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return entry.value;
    }
    return std::nullopt;
}

std::optional<ScareWardrobe::EGearSpots> ScareWardrobe::OpenSpot() const {
    return activeInventory_ ? SpotOf(activeInventory_->name()) : std::nullopt;
}

bool ScareWardrobe::Open(EGearSpots spot, const ScareCrow* crow) {
    if (activeInventory_) {
        const std::optional<EGearSpots> open = OpenSpot();
        // With Head open and no head worn, a tap on Hat is refused; once a head is on, Hat
        // replaces it. Without a scarecrow the second check is skipped.
        if (open == spot) return false;
        // One piece of the open kind first, then another tray may open.
        if (open && crow && !Wears(crow, *open)) return false;
    }
    if (const auto& audio = Wears(crow, spot) ? audioClothsTap : audioStarsTap) audio->Play();
    activeInventory_ = groupInventories ? groupInventories->Show(EnumEx::ToString(spot)) : nullptr;
    return true;
}

void ScareWardrobe::CloseOnEmptyTouch(const ScareCrow* crow) {
    if (!activeInventory_) return;
    const std::optional<EGearSpots> open = OpenSpot();
    if (open && Wears(crow, *open) && InputManager::TouchUp() && !InputManager::lastHitObject()) {
        activeInventory_->SetActive(false);
        activeInventory_ = nullptr;
    }
}

void ScareWardrobe::HideAll() {
    if (groupInventories) groupInventories->HideAll();
    // A hidden tray is no longer open: its button must open it again.
    activeInventory_ = nullptr;
}

bool ScareWardrobe::RunAction(const std::string& groupName, Component& owner, Ref<ScareCrow> crow) {
    const GroupUpdateAction* action = nullptr;
    for (const GroupUpdateAction& a : actions)
        if (a.name == groupName) {
            action = &a;
            break;
        }
    if (!action) return false;
    for (size_t i = 0; i < action->activeObjects.size(); ++i) {
        // The lists run in parallel and may be short: three objects with three delays and no
        // values are all switched on.
        const bool value = i < action->activateValues.size() ? action->activateValues[i] : true;
        const float delay = i < action->activateDelays.size() ? action->activateDelays[i] : 0;
        owner.StartRoutine(ActivateRoutine(action->activeObjects[i], value, delay, crow));
    }
    lastAction_ = *action;
    return true;
}

// Parameters are taken by value because the routine outlives the call that started it. The worn
// check comes before the wait, so a piece put on during the delay does not stop the switch; target
// is tested again afterwards, as it may be gone by then.
Routine ScareWardrobe::ActivateRoutine(Ref<GameObject> target, bool value, float delay, Ref<ScareCrow> crow) {
    if (!target) co_return;
    // A tray button for a kind already worn stays as it is.
    if (InputTunnel* button = target->GetComponent<InputTunnel>()) {
        const std::optional<EGearSpots> spot = SpotOf(button->methodValue);
        if (spot && Wears(crow.get(), *spot)) co_return;
    }
    if (delay > 0) co_await Wait::Seconds(delay);
    if (target) target->SetActive(value);
}

void ScareWardrobe::DumpState(nlohmann::json& out) const {
    out["activeInventory"] = activeInventory_ ? activeInventory_->name() : "";
}
