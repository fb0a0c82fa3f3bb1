/*
 * Turns the pen's events into sounds, effects and completed hints, and paints the wool under a
 * held finger. Awake subscribes to the tool, tray, decoration and palette events, OnGameStart adds
 * the wool's growth and colour events, and Unsubscribe removes them all by owner. The palette and
 * the painting share selectedColor: OnColorSelect fills it and UpdateColoring reads it on each
 * run. A wool tool in use sets hasSelectedItem, which holds back every hint but the pole's. Hints
 * that need two steps chain a second indicator from the first one's expiry callback.
 */
#include "minigames/sheep/SheepController.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "minigames/sheep/SheepInventorySwitch.h"
#include "minigames/sheep/SheepWoolTool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tweens.h"
#include "services/hints/Helper.h"
#include "services/inventory/InventoryGroup.h"

using namespace engine;

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kHintSpeed = 5;

// While the scene is torn down, tufts still let their decorations go: those calls stay silent.
void PlayIfLive(const Ref<AudioSource>& source) {
    if (source && source->isActiveAndEnabled()) source->Play();
}
}  // namespace

void SheepController::Awake() {
    GameController::Awake();
    // These events are static and the handlers capture this, so each entry must be gone before the
    // controller is. The first argument is the key that Unsubscribe removes by; a new subscription
    // needs its own line there.
    SheepScissor::OnWoolCut.Add(this, [this](SheepWool* w) { OnWoolCut(w); });
    SheepDye::OnColorChanged.Add(this, [this](SheepWool* w) { OnDyeColored(w); });
    SheepShower::OnStateChange.Add(this, [this](bool on) { OnShowerState(on); });
    InventoryItem::OnItemSelect.Add(this, [this](InventoryItem* i) { OnItemSelect(i); });
    InventoryItem::OnItemReturn.Add(this, [this](InventoryItem* i) { OnItemReturn(i); });
    InventoryItem::OnItemPickup.Add(this, [this](InventoryItem* i) { OnItemPickup(i); });
    SheepWool::OnItemAttached.Add(this, [this](InventoryItem* i) { OnItemAttached(i); });
    SheepWool::OnItemDetatched.Add(this, [this](InventoryItem* i) { OnItemDetached(i); });
    InputSelector<ColorSelect>::OnSelect.Add(this, [this](ColorSelect* c) { OnColorSelect(c); });
    SheepInventorySwitch::OnSwitch.Add(this, [this] {
        Complete(EHelp::BarberSpinner);
        SheepInventorySwitch::OnSwitch.Remove(this);  // it counts once
    });
}

void SheepController::OnGameStart() {
    GameController::OnGameStart();
    if (woolController) woolController->Initialize();
    // Subscribed only now, so the wool shown while the scene was set up does not count.
    SheepWool::OnAdded.Add(this, [this](SheepWool*) {
        // The handler does not look at what grew the tuft, so both growing hints count as done.
        // Unlike the colour handler below, it stays subscribed.
        Complete(EHelp::Shower);
        Complete(EHelp::Hairdryer);
    });
    SheepWool::OnColorChange.Add(this, [this](SheepWool*) {
        Complete(EHelp::Shower);
        Complete(EHelp::Coloring);
        SheepWool::OnColorChange.Remove(this);  // it counts once
    });
}

void SheepController::OnDestroy() {
    GameController::OnDestroy();
    Unsubscribe();
}

void SheepController::Unsubscribe() {
    SheepScissor::OnWoolCut.Remove(this);
    SheepDye::OnColorChanged.Remove(this);
    SheepShower::OnStateChange.Remove(this);
    InventoryItem::OnItemSelect.Remove(this);
    InventoryItem::OnItemReturn.Remove(this);
    InventoryItem::OnItemPickup.Remove(this);
    SheepWool::OnItemAttached.Remove(this);
    SheepWool::OnItemDetatched.Remove(this);
    InputSelector<ColorSelect>::OnSelect.Remove(this);
    // The one-shot handlers may already have removed themselves, so Remove has to accept an owner
    // that is no longer listed.
    SheepInventorySwitch::OnSwitch.Remove(this);
    SheepWool::OnAdded.Remove(this);
    SheepWool::OnColorChange.Remove(this);
}

bool SheepController::RunGame() {
    // Painting comes before the base step and does not depend on the result it returns.
    UpdateColoring();
    return GameController::RunGame();
}

void SheepController::UpdateColoring() {
    if (!selectedColor || !woolController || !InputManager::TouchHold()) return;
    const Vector3 p = InputManager::GetWorldPosition();
    const Color chosen = *selectedColor;
    // Tufts that already have the chosen colour are filtered out, so a finger held still takes
    // another tuft on each run until none is left in reach. The range is squared: 0.5 means about
    // 0.71 units.
    SheepWool* wool = woolController->FindWool(p, kColorRangeSqr, [chosen](SheepWool* w) { return !(w->GetColor() == chosen); });
    if (!wool) wool = woolController->GetBodyWoolIfInRange(p);
    // The body wool comes back unfiltered and may already have the chosen colour. Without this
    // second test the sound would start again on every run while the finger rests there.
    if (!wool || wool->GetColor() == chosen) return;
    wool->SetColor(chosen, true);
    if (audioWoolColor) audioWoolColor->Play();
}

void SheepController::OnWoolCut(SheepWool* wool) {
    if (woolCutEffect && wool) {
        // Place and colour are set before Play, so the puff starts at the cut tuft and in its
        // colour.
        woolCutEffect->transform()->SetPosition(wool->transform()->position());
        woolCutEffect->main.startColor = MinMaxColor(wool->GetColor());
        woolCutEffect->Play();
    }
    Complete(EHelp::Shower);
    Complete(EHelp::Scissors);
}

void SheepController::OnShowerState(bool) {
    // Turning the shower on or off both end painting. The colour is also reset directly, so it is
    // cleared even when no palette group is set.
    DeselectPalette();
    selectedColor.reset();
    Complete(EHelp::Shower);
}

void SheepController::DeselectPalette() {
    if (colorSelectGroup) colorSelectGroup->DeselectAll();
}

void SheepController::OnItemSelect(InventoryItem* item) {
    const bool isDecoration = dynamic_cast<SheepDecoration*>(item) != nullptr;
    if (isDecoration) PlayIfLive(audioDecroationSelect);
    // The dryer answers with its own whirr.
    if (dynamic_cast<SheepDye*>(item) || dynamic_cast<SheepScissor*>(item)) PlayIfLive(audioToolSelect);
    DeselectPalette();
    // Set and cleared by the same cast, here and in OnItemReturn, so the two stay paired. Any
    // other item leaves the flag, and with it the hints, alone.
    if (dynamic_cast<SheepWoolTool*>(item)) hasSelectedItem = true;
    if (helpController.IsCompleted(static_cast<int>(EHelp::DragAccessories))) helpController.ResetTime();
}

void SheepController::OnItemReturn(InventoryItem* item) {
    if (!dynamic_cast<SheepWoolTool*>(item)) return;
    hasSelectedItem = false;
    PlayIfLive(audioToolReturn);
}

void SheepController::OnDyeColored(SheepWool*) {
    // One dab at a time: a dye swept over many tufts does not rattle.
    if (audioDyeUse && !audioDyeUse->isPlaying()) PlayIfLive(audioDyeUse);
}

void SheepController::OnItemPickup(InventoryItem* item) {
    DeselectPalette();
    // A hung decoration lifted off the wool again: the same light bloop and a little hop.
    if (!dynamic_cast<SheepDecoration*>(item)) return;
    PlayIfLive(audioDecroationSelect);
    Transform* t = item->transform();
    tween::KillTweensOf(t, true);  // a hop in progress ends at its rest size first
    // The scale is read after the old tween has ended, so the punch is 15 percent of the rest
    // size: a scale of 2 gives 0.3. Read in mid-hop, it would vary with the moment of the touch.
    tween::PunchScale(t, t->localScale() * 0.15f, 0.3f, 4, 0.5f);
}

void SheepController::OnItemAttached(InventoryItem*) {
    PlayIfLive(audioDecroationDrop);
    Complete(EHelp::Shower);
    Complete(EHelp::DragAccessories);
}

void SheepController::OnItemDetached(InventoryItem* item) {
    PlayIfLive(audioDecroationSelect);
    Complete(EHelp::DragAccessories);
    // A missing or inactive item gets no fall; the sound call and the completed hint above still
    // apply.
    if (!item || !item->gameObject()->activeInHierarchy()) return;
    GameObject* go = item->gameObject();
    // One that sat on the head falls on its own, not along with the head's nods.
    if (item->group && item->group->spawnParent && item->transform()->parent() != item->group->spawnParent.get())
        item->transform()->SetParent(item->group->spawnParent.get());
    // An item may already carry a body, which is then reused. It must be dynamic, or the impulse
    // below would not move it.
    auto* body = go->GetComponent<Rigidbody2D>();
    if (!body) body = go->AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Dynamic);
    // With its collider off, the item falls past everything instead of landing on it.
    if (auto* collider = go->GetComponent<Collider2D>()) collider->SetEnabled(false);
    // The range turns only the direction; the impulse always has length 1. An angle of 0 pushes
    // straight up, 90 gives (-1, 0), so positive angles lean left.
    const float angle = Random::Range(detachedForceRange.min, detachedForceRange.max) * kDegToRad;
    // World up turned about z.
    body->AddForce({-std::sin(angle), std::cos(angle)}, ForceMode2D::Impulse);
    Destroy(go, 5);
}

void SheepController::OnColorSelect(ColorSelect* select) {
    Complete(EHelp::Shower);
    if (select)
        selectedColor = select->GetColor();
    else
        selectedColor.reset();
}

bool SheepController::CanRunHelp(int key) {
    if (!GameController::CanRunHelp(key)) return false;
    const auto help = static_cast<EHelp>(key);
    // The pole hint skips the held-tool test below, so it can run even while a tool is out.
    if (help == EHelp::BarberSpinner) return true;
    if (hasSelectedItem) return false;
    switch (help) {
        case EHelp::Scissors: return woolController && woolController->HasAnyWool();
        // A shower that is not set counts as off, so the dryer hint is still allowed.
        case EHelp::Hairdryer: return !shower || !shower->isOn();
        default: return true;
    }
}

bool SheepController::StartHelp(int key) {
    // An anchor that is not set gives the world origin, so the hint still shows instead of reading
    // through null.
    auto at = [](const Ref<Transform>& t) { return t ? t->position() : Vector3{}; };
    switch (static_cast<EHelp>(key)) {
        case EHelp::Shower:
            Helper::DisplayIndicator({.at = at(helpShower), .onExpire = ExpireHelpCallback(), .speed = kHintSpeed});
            break;
        case EHelp::Hairdryer:
        case EHelp::Scissors:
        case EHelp::DragAccessories: ShowDragHint(static_cast<EHelp>(key)); break;
        case EHelp::Coloring: {
            // The callback can fire after the controller is gone, so it holds a Ref and tests it
            // instead of capturing this.
            Ref<SheepController> self = this;
            auto thenRub = [self](bool fromUserInput) {
                if (self) self->ShowColoringRub(fromUserInput);
            };
            Helper::DisplayIndicator({.at = at(helpColoring), .onExpire = thenRub, .speed = kHintSpeed});
            break;
        }
        case EHelp::BarberSpinner:
            Helper::DisplayIndicator({.at = at(helpBarberSpinner),
                                      .onExpire = ExpireHelpCallback(),
                                      .speed = kHintSpeed});
            break;
    }
    return true;
}

Transform* SheepController::DragHintStart(EHelp key) const {
    // Without a switch the tools page counts as shown. With tools on page 0 and decorations on
    // page 1, page 1 gives the decorations' own anchor for DragAccessories but null for Scissors,
    // and page 2 gives null for both.
    const int shown = inventorySwitch ? inventorySwitch->activeGroup : helpToolsPage;
    if (key == EHelp::DragAccessories && shown == helpDecorationsPage && helpDecorationsOwnPage)
        return helpDecorationsOwnPage.get();
    if (shown != helpToolsPage) return nullptr;
    switch (key) {
        case EHelp::Hairdryer: return helpHairdryer.get();
        case EHelp::Scissors: return helpScissors.get();
        case EHelp::DragAccessories: return helpDragAccessories.get();
        default: return nullptr;
    }
}

void SheepController::ShowDragHint(EHelp key) {
    const Vector3 sheep = helpSheep ? helpSheep->position() : Vector3{};
    if (Transform* from = DragHintStart(key)) {
        Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                                  .at = from->position(),
                                  .to = sheep,
                                  .onExpire = ExpireHelpCallback(),
                                  .speed = kHintSpeed});
        return;
    }
    // The slot is on another page: the hand taps the pole, and once the child has turned the
    // page it shows the drag (or the pole again while the page is still another).
    Ref<SheepController> self = this;
    // A tap calls ShowDragHint again, which reads the active page afresh. The hint stays open
    // through the whole chain; only the final drag, or a hand that runs out, ends it.
    auto thenDrag = [self, key](bool fromUserInput) {
        if (!self) return;
        if (fromUserInput)
            self->ShowDragHint(key);
        else
            self->ExpireHelp(false);
    };
    Helper::DisplayIndicator({.at = helpBarberSpinner ? helpBarberSpinner->position() : Vector3{},
                              .onExpire = thenDrag,
                              .speed = kHintSpeed});
}

void SheepController::ShowColoringRub(bool fromUserInput) {
    // After the palette tap, the hand shows the rub over the sheep. A hand that ran out on its
    // own ends the hint as any other does; leaving it open would stall every later hint.
    if (!fromUserInput || !helpSheep) {
        ExpireHelp(fromUserInput);
        return;
    }
    // The rub is a diagonal through the sheep's centre: for a sheep at (2, 3, 0) it runs from (1,
    // 2, -1) to (3, 4, 1).
    const Vector3 c = helpSheep->position();
    Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                              .at = c - Vector3{1, 1, 1},
                              .to = c + Vector3{1, 1, 1},
                              .onExpire = ExpireHelpCallback(),
                              .speed = kHintSpeed});
}

void SheepController::DumpState(nlohmann::json& out) const {
    GameController::DumpState(out);
    out["hasSelectedItem"] = hasSelectedItem;
    // Tells only whether a colour is chosen, not which one.
    out["hasSelectedColor"] = selectedColor.has_value();
}
