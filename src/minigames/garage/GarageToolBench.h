#pragma once
// GarageToolBench: the tools the child works on a standing body with: tyres from the shelf, the
// oil can that makes fitted tyres spin, nuts from the drawers placed on the frame, and the
// wrench that fits on a placed nut and turns it. Picking up any tool while a body is in the
// workshop puts the paint down and sends the wrench home first.
#include <vector>

#include "minigames/garage/GarageDrawer.h"
#include "minigames/garage/GarageNut.h"
#include "minigames/garage/GarageWrench.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "services/inventory/InventoryItem.h"

class GarageController;

class GarageToolBench {
public:
    // Binds the bench to its garage and listens to the tools (the shared events of tyres,
    // drawers and nuts, and the checks of the oil can and the wrench).
    void Setup(GarageController& garage);
    // Stops listening to the shared events; called before the garage goes.
    void Teardown();

    // Sends the wrench home, unless it rests there already.
    void SendWrenchHome();
    // A new body came in: no nuts sit on it yet.
    void NewBody() { nuts_.clear(); }

    const std::vector<engine::Ref<GarageNut>>& nuts() const { return nuts_; }
    GarageDrawer* selectedDrawer() const { return selectedDrawer_.get(); }

private:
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
    // Picking up a tool clears the palette and sends the other tools home, while a body is here.
    void ResetForTool();

    GarageController* garage_ = nullptr;
    std::vector<engine::Ref<GarageNut>> nuts_;
    engine::Ref<GarageDrawer> selectedDrawer_;
};
