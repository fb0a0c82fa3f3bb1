/*
 * Turns the child's handling of tyres, drawers, nuts, oil can and wrench into changes on the body
 * standing in the bay, along with sounds, finished hints and admiration from the onlooker. Setup
 * has to run first, because the handlers reach the garage through garage_. Nuts placed on the
 * frame are gathered in nuts_, the list a dropped wrench later searches for something to fit on.
 * NewBody empties that list, so a wrench cannot fit a nut left from the previous body.
 */
#include "minigames/garage/GarageToolBench.h"

#include <algorithm>
#include <limits>

#include "input/InputManager.h"
#include "minigames/garage/GarageController.h"
#include "minigames/garage/GarageNutHandler.h"
#include "services/audio/AudioHelpers.h"

using namespace engine;
using EHelp = GarageController::EHelp;

void GarageToolBench::Setup(GarageController& garage) {
    garage_ = &garage;
    // The tools' own checks are single slots: they reach the bench through a handle on the
    // garage, so a tool that outlives it answers as if nobody asked.
    Ref<GarageController> self = &garage;
    // Each tool is optional here: a garage without one skips its hooks, and the rest still work.
    if (GarageWrench* wrench = garage.wrench.get()) {
        wrench->OnSelect = [self](GarageWrench*) { return !self || self->tools().OnWrenchSelect(); };
        wrench->OnDrop = [self](GarageWrench* w) { return !self || self->tools().OnWrenchDrop(w); };
        wrench->OnAttach.Add(this, [this](bool attached) { OnWrenchAttach(attached); });
        wrench->OnRotate.Add(this, [this] { OnWrenchRotate(); });
    }
    if (GarageOil* can = garage.oilCan.get()) {
        can->OnSelect = [self](GarageOil*) { return !self || self->tools().OnOilSelect(); };
        can->OnRefresh = [self](GarageOil*) { return !self || self->tools().OnOilMove(); };
    }
    if (ParticleTrigger* trigger = garage.oilParticleTrigger.get()) {
        trigger->OnTrigger = [self](GameObject* hit, int count) {
            if (self) self->tools().OnOilTrigger(hit, count);
        };
        // With the garage gone this answers false, unlike the checks above that answer true, so no
        // hit is accepted for a bench that no longer exists.
        trigger->OnTriggerCheck = [self](GameObject* hit) { return self && self->tools().OnOilTriggerCheck(hit); };
    }
    GarageNutHandler::OnInteract.Add(this, [this] { OnDrawerInteract(); });
    GarageNutHandler::OnPlace.Add(this, [this](GarageNut* nut) { return OnDrawerNutPlace(nut); });
    InventoryItem::OnItemSelect.Add(this, [this](InventoryItem* item) { OnWheelSelect(item); });
    InventoryItem::OnItemReturn.Add(this, [this](InventoryItem* item) { OnWheelUse(item); });
    GarageDrawer::OnStateChange.Add(this, [this](GarageDrawer* d, bool open) { OnDrawerState(d, open); });
}

// These events are static and outlive the bench, while their callbacks hold a plain this. Leaving
// one registered would let a later tyre or drawer action call into a destroyed bench.
void GarageToolBench::Teardown() {
    GarageNutHandler::OnInteract.Remove(this);
    GarageNutHandler::OnPlace.Remove(this);
    InventoryItem::OnItemSelect.Remove(this);
    InventoryItem::OnItemReturn.Remove(this);
    GarageDrawer::OnStateChange.Remove(this);
}

void GarageToolBench::ResetForTool() {
    if (garage_->bay().activeBody()) garage_->Reset(true);
}

void GarageToolBench::SendWrenchHome() {
    // A wrench resting at home has nowhere to go: no flight, no return sound.
    if (garage_ && garage_->wrench && !garage_->wrench->IsHome()) garage_->wrench->Return(false);
}

// --- tyres -----------------------------------------------------------------------------------

void GarageToolBench::OnWheelSelect(InventoryItem*) {
    AudioHelpers::PlayIfSet(garage_->audios.tireDrag);
    ResetForTool();
}

void GarageToolBench::OnWheelUse(InventoryItem* item) {
    AudioHelpers::PlayIfSet(garage_->audios.tireDrop);
    GarageBody* body = garage_->bay().activeBody();
    if (!body) return;
    // The tyre is matched to a wheel around the pointer's world position, not the item's own
    // position.
    body->ChangeWheelSprite(InputManager::GetWorldPosition(), garage_->wheelDropRadius, item);
    CompleteHint(*garage_, EHelp::Tire);
    garage_->onlooker().StepAdmire(0.25f);
}

// --- drawers and nuts ------------------------------------------------------------------------

void GarageToolBench::OnDrawerInteract() { ResetForTool(); }

void GarageToolBench::OnDrawerState(GarageDrawer* drawer, bool isOpen) {
    if (isOpen) {
        CompleteHint(*garage_, EHelp::DrawerOpen);
        selectedDrawer_ = drawer;
    } else {
        selectedDrawer_ = nullptr;
    }
}

// Returns whether the nut now sits on the frame. A nut moved from one spot on the frame to another
// keeps its single entry in nuts_ and earns no second admiration step.
bool GarageToolBench::OnDrawerNutPlace(GarageNut* nut) {
    if (!nut) return false;
    auto known = std::find_if(nuts_.begin(), nuts_.end(), [nut](const Ref<GarageNut>& n) { return n.get() == nut; });
    GarageBody* body = garage_->bay().activeBody();
    if (body && body->IsPointOnFrame(nut->transform()->position(), true)) {
        if (known == nuts_.end()) {
            // As a child of the body, the nut travels with it.
            nut->transform()->SetParent(body->transform(), true);
            nuts_.emplace_back(nut);
            garage_->onlooker().StepAdmire(0.1f);
        }
        CompleteHint(*garage_, EHelp::DragNut);
        return true;
    }
    // A nut that landed off the frame, or with no body present, must leave the list, or the wrench
    // could still fit on it.
    if (known != nuts_.end()) nuts_.erase(known);
    return false;
}

// --- oil -------------------------------------------------------------------------------------

bool GarageToolBench::OnOilSelect() {
    ResetForTool();
    return true;
}

// Tips the can by spout height as it moves. With a limit of 2, an upright can starts dripping at 2
// or lower, and a tipped one is reset at 2.1. The isRotated and isResetting checks keep repeated
// moves from starting either action again.
bool GarageToolBench::OnOilMove() {
    GarageOil* can = garage_->oilCan.get();
    if (!can) return true;
    const float limit = garage_->oilToWheelHighestY;
    const float spoutY = can->GetInteractionPosition(false).y;
    if (spoutY <= limit && !can->isRotated()) {
        can->DripOil();
        CompleteHint(*garage_, EHelp::Oil);
    } else if (can->isRotated() && spoutY > limit && !can->isResetting()) {
        can->ResetDrip();
    }
    return true;
}

bool GarageToolBench::OnOilTriggerCheck(GameObject* hit) { return hit && hit->GetComponent<GarageWheel>(); }

void GarageToolBench::OnOilTrigger(GameObject* hit, int) {
    GarageWheel* wheel = hit ? hit->GetComponent<GarageWheel>() : nullptr;
    GarageBody* body = garage_->bay().activeBody();
    if (!body || !wheel) return;
    // Sound and admiration follow only when the body reports that the effect took hold, so further
    // drops that change nothing stay silent.
    if (body->DoWheelEffect(wheel, 0)) {
        AudioHelpers::PlayIfSet(garage_->audios.oilUse);
        garage_->onlooker().StepAdmire(0.25f);
    }
}

// --- wrench ----------------------------------------------------------------------------------

bool GarageToolBench::OnWrenchSelect() {
    ResetForTool();
    return true;
}

// Fits the wrench on the nearest placed nut within reach. Returns false only when it was fitted,
// and true in every other case.
bool GarageToolBench::OnWrenchDrop(GarageWrench* droppedWrench) {
    if (garage_->bay().isSwitchingBody() || !garage_->bay().activeBody() || !droppedWrench) return true;
    const Vector3 pivot = droppedWrench->GetPivotPoint();
    // Distances are compared squared, which saves a root. A reach of 0.5 gives a limit of 0.25, so
    // a nut offset by 0.3 and 0.4 still just counts, but one 0.2 away (0.04) wins over it.
    const float limit = garage_->wrenchNutMaxDistance * garage_->wrenchNutMaxDistance;
    GarageNut* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& nut : nuts_) {
        // The list holds references that can turn empty when a nut is destroyed, so each is tested
        // before use.
        if (!nut) continue;
        const float d = (nut->transform()->position() - pivot).sqrMagnitude();
        if (d <= limit && d < bestDistance) {
            best = nut.get();
            bestDistance = d;
        }
    }
    if (!best) return true;
    droppedWrench->AttachTo(best->transform());
    return false;
}

// Only the first fit and the first turn of a visit are reported.
void GarageToolBench::OnWrenchAttach(bool) {
    CompleteHint(*garage_, EHelp::WrenchDrag);
    // This runs from inside OnAttach itself, so the event has to tolerate a listener removing
    // itself during the call.
    if (garage_->wrench) garage_->wrench->OnAttach.Remove(this);
}

void GarageToolBench::OnWrenchRotate() {
    CompleteHint(*garage_, EHelp::WrenchRotate);
    if (garage_->wrench) garage_->wrench->OnRotate.Remove(this);
}
