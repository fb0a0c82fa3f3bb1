/*
 * Joins the workshop's parts (the bay with the vehicle bodies, the tools, the paint and the
 * onlooker) to the game's life cycle and runs the hints. The progress of play is held by the parts
 * and read from them on each call, so the hints follow their current state. For a hint, CanRunHelp
 * tells whether its step makes sense now, and StartHelp finds the objects and shows the gesture.
 * Hint keys travel as plain ints and are cast back to EHelp.
 */
#include "minigames/garage/GarageController.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "services/audio/AudioHelpers.h"
#include "services/hints/Helper.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;
using EHelp = GarageController::EHelp;

// The onlooker is given the address of admireTimeRange, not a copy, so that field has to stay in
// place for as long as the onlooker may read it.
void GarageController::Awake() {
    GameController::Awake();
    bay_.Setup(*this);
    tools_.Setup(*this);
    paint_.Setup(*this);
    onlooker_.Setup(admireAnimations, audios.admire, &admireTimeRange);
}

// The bay, tools and paint were handed this controller in Awake; they are torn down here while its
// members still exist.
void GarageController::OnDestroy() {
    GameController::OnDestroy();
    bay_.Teardown();
    tools_.Teardown();
    paint_.Teardown();
}

void GarageController::OnGameStart() {
    // The welcome comes once the workshop is on screen.
    AudioHelpers::PlayIfSet(audios.intro);
    bay_.Open();
}

// Painting is advanced before the base class runs its frame, and just while a colour is in hand.
// The base class alone decides the result.
bool GarageController::RunGame() {
    if (paint_.activeColor()) paint_.UpdatePaint();
    return GameController::RunGame();
}

// A new hint needs its key in this list and a case in StartHelp. It also needs a case in
// CanRunHelp if it depends on the state of play, since the default there allows it.
std::vector<int> GarageController::GetHelpKeys() {
    return HelpKeys({EHelp::ChooseVehicle, EHelp::PaintSelect, EHelp::PaintApply, EHelp::Tire, EHelp::Oil,
                     EHelp::DrawerOpen, EHelp::DragNut, EHelp::WrenchDrag, EHelp::WrenchRotate, EHelp::Bird});
}

// Puts away whatever is in use: the colour is dropped, the wrench goes home and the hook works
// again. With false, the body panel stays as it is.
void GarageController::Reset(bool hideBodySelection) {
    paint_.DeselectPaint();
    tools_.SendWrenchHome();
    if (hook) hook->SetEnabled(true);
    if (hideBodySelection) bay_.HideBodySelection();
}

// --- hints -----------------------------------------------------------------------------------

bool GarageController::IsHelpImportant(int key) {
    const auto k = static_cast<EHelp>(key);
    return k == EHelp::ChooseVehicle || k == EHelp::Bird;
}

// Choosing a vehicle is settled first, because it needs the open panel that rules out the other
// hints. Past the second test there is a body, and it is neither moving on the hook, being
// switched nor driving away, so the cases below can use activeBody without a null check.
bool GarageController::CanRunHelp(int key) {
    const auto k = static_cast<EHelp>(key);
    GarageBody* activeBody = bay_.activeBody();
    const bool isBodySelectionActive = bay_.isBodySelectionActive();
    if (k == EHelp::ChooseVehicle) return isBodySelectionActive;
    if (!activeBody || (hook && hook->isMoving) || isBodySelectionActive || bay_.isSwitchingBody() || bay_.isDrivingAway()) return false;
    switch (k) {
        // Painting is shown once a colour is in hand; until then the palette hint asks for one.
        case EHelp::PaintApply:
            return paint_.activeColor() != nullptr;
        case EHelp::Oil:
            // A wheel has a sound clip once a tyre is fitted, so the oil hint waits for the first
            // tyre.
            return activeBody->GetWheelThatHasAudio() != nullptr;
        case EHelp::DragNut:
            return tools_.selectedDrawer() != nullptr;
        case EHelp::WrenchDrag:
            return !tools_.nuts().empty();
        case EHelp::WrenchRotate:
            return wrench && wrench->isAttached();
        case EHelp::Bird:
            // The driver is asked for when the vehicle has all its tyres and some paint; nuts and
            // oil are not required.
            return activeBody->HasAllWheelsSprite() && paint_.hasPainted();
        default:
            return true;
    }
}

// The driver's hint gets 5 on top of the base value, so a base of 3 becomes 8.
float GarageController::PreStartHelp(int key, int count) {
    return GameController::PreStartHelp(key, count) + (static_cast<EHelp>(key) == EHelp::Bird ? 5.0f : 0.0f);
}

// Shows the gesture for one hint, a tap, a drag or a turn. The objects are checked again here, and
// if one is missing nothing is drawn, though the answer is still true. Each indicator is given the
// expiry callback, whichever gesture it shows.
bool GarageController::StartHelp(int key) {
    GarageBody* activeBody = bay_.activeBody();
    GarageDrawer* selectedDrawer = tools_.selectedDrawer();
    auto tap = [this](Vector3 at) {
        Helper::DisplayIndicator({.at = at, .onExpire = ExpireHelpCallback()});
    };
    auto drag = [this](Vector3 from, Vector3 to) {
        Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                                  .at = from,
                                  .to = to,
                                  .onExpire = ExpireHelpCallback()});
    };
    // Without a body or its collider this falls back to the world origin.
    auto bodyCentre = [activeBody] {
        return activeBody && activeBody->collider2D() ? activeBody->collider2D()->bounds().center : Vector3{};
    };
    switch (static_cast<EHelp>(key)) {
        case EHelp::ChooseVehicle: {
            if (!bodySelection) break;
            // Empty entries are filtered out first, so the random pick falls on a card that
            // exists.
            std::vector<GarageBodyItem*> entries;
            for (const auto& item : bodySelection->GetItems())
                if (item) entries.push_back(item.get());
            if (GarageBodyItem* item = ExtensionMethods::RandomElement(entries)) tap(item->transform()->position());
            break;
        }
        case EHelp::PaintSelect:
            if (helpPaint) tap(helpPaint->position());
            break;
        case EHelp::PaintApply: {
            // The stroke runs through the body's centre from upper left to lower right: a centre
            // of (2, 1) gives a drag from (1, 2) to (3, 0).
            const Vector3 c = bodyCentre();
            drag(c + Vector3{-1, 1, 0}, c + Vector3{1, -1, 0});
            break;
        }
        case EHelp::Tire: {
            // The drag ends on the wheel with index 1. The wheel count is tested beforehand
            // because GetWheel throws for an index outside the list.
            std::vector<InventoryGroupItem*> slots;
            if (tires)
                for (const auto& slot : tires->availableItems)
                    if (slot) slots.push_back(slot.get());
            InventoryGroupItem* slot = ExtensionMethods::RandomElement(slots);
            // From the tyre's upper half: the shelf stands at the screen's foot and the whole hand
            // stays in sight.
            if (slot && activeBody && activeBody->wheels.size() > 1)
                drag(slot->transform()->position() + Vector3{0, 0.35f, 0}, activeBody->GetWheel(1)->transform()->position());
            break;
        }
        case EHelp::Oil: {
            GarageWheel* wheel = activeBody ? activeBody->GetWheelThatHasAudio() : nullptr;
            // The drag's end is shifted left by half the x that GetInteractionPosition gives: a
            // wheel at x = 2 and a value of 1.2 end it at 1.4. Its height comes from
            // oilToWheelHighestY, one unit lower, and not from the wheel.
            if (wheel && oilCan)
                drag(oilCan->transform()->position(),
                     {wheel->transform()->position().x - 0.5f * oilCan->GetInteractionPosition(true).x,
                      oilToWheelHighestY - 1, 0});
            break;
        }
        case EHelp::DrawerOpen:
            if (helpDrawer) tap(helpDrawer->position());
            break;
        case EHelp::DragNut:
            // The drag starts 0.75 above the open drawer's own position and ends at the middle of
            // the body.
            if (selectedDrawer) drag(selectedDrawer->transform()->position() + Vector3{0, 0.75f, 0}, bodyCentre());
            break;
        case EHelp::WrenchDrag: {
            std::vector<GarageNut*> placed;
            for (const auto& nut : tools_.nuts())
                if (nut) placed.push_back(nut.get());
            GarageNut* nut = ExtensionMethods::RandomElement(placed);
            if (nut && wrench) drag(wrench->transform()->position(), nut->transform()->position());
            break;
        }
        case EHelp::WrenchRotate:
            if (wrench && wrench->attachedToNut) {
                // The turn starts 1.5 units from the nut along the wrench's own right-hand
                // direction, so it begins where the wrench points now. For a wrench turned by 90
                // degrees that is straight above the nut.
                const Vector3 centre = wrench->attachedToNut->position();
                const Vector3 right = wrench->transform()->rotation() * Vector3{1, 0, 0};
                Helper::DisplayIndicatorRotate(centre, centre + right * 1.5f, 360, 120, 1, ExpireHelpCallback());
            }
            break;
        case EHelp::Bird:
            if (helpBird && activeBody) drag(helpBird->position(), activeBody->GetEntranceBounds().center);
            break;
    }
    return true;
}

// The active body is written by name, empty when there is none; the colour and the drawer are
// written as plain yes or no.
void GarageController::DumpState(nlohmann::json& out) const {
    GameController::DumpState(out);
    out["isBodySelectionActive"] = bay_.isBodySelectionActive();
    out["isSwitchingBody"] = bay_.isSwitchingBody();
    out["isDrivingAway"] = bay_.isDrivingAway();
    out["activeBody"] = bay_.activeBody() ? bay_.activeBody()->gameObject()->name() : "";
    out["activeColor"] = paint_.activeColor() != nullptr;
    out["hasPainted"] = paint_.hasPainted();
    out["nuts"] = tools_.nuts().size();
    out["selectedDrawer"] = tools_.selectedDrawer() != nullptr;
}
