/*
 * Runs the stable game: it connects item, colour and horse events to sounds, painting and the
 * completion of hints. A chosen colour is the main shared state. While it is set, RunGame paints
 * the horse along the finger's path and taps on tack don't reactivate items; picking up an item
 * clears it. CanRunHelp holds back hints that make no sense yet, and StartHelp shows the pointer
 * for the chosen one. The base class is called in the overridden enable, disable, run and dump
 * steps.
 */
#include "minigames/stable/StableController.h"

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "input/InputSelector.h"
#include "minigames/stable/StableItemActivator.h"
#include "services/hints/Helper.h"

using namespace engine;
using EType = StableItem::EType;

void StableController::OnEnable() {
    GameController::OnEnable();
    // Each subscription uses this object as its key, and OnDisable must remove the same four, or
    // handlers would run on a disabled controller.
    InputSelector<ColorSelect>::OnSelect.Add(this, [this](ColorSelect* c) { OnColorSelect(c); });
    StableItem::OnItemSelect.Add(this, [this](StableItem* i) { OnItemSelect(i); });
    StableItem::OnItemDrop.Add(this, [this](StableItem* i) { OnItemDrop(i); });
    StableItemActivator::OnActivate.Add(this, [this](EType t) { OnItemActivate(t); });
}

void StableController::OnDisable() {
    GameController::OnDisable();
    InputSelector<ColorSelect>::OnSelect.Remove(this);
    StableItem::OnItemSelect.Remove(this);
    StableItem::OnItemDrop.Remove(this);
    StableItemActivator::OnActivate.Remove(this);
}

void StableController::OnGameStart() {
    StableHorse* h = horse.get();
    if (!h) return;
    // The horse's callbacks report finished actions, and each one completes the matching hint.
    // They capture this controller, so it must outlive their use.
    h->OnBrushed = [this] { CompleteOnce(EHelp::Brush); };
    h->OnCombed = [this] { CompleteOnce(EHelp::Comb); };
    h->OnHairColored = [this] { CompleteOnce(EHelp::Yarn); };
    // Items other than blanket and saddle complete no hint.
    h->OnItemAttached = [this](EType type) {
        if (type == EType::Blanket) CompleteOnce(EHelp::Blanket);
        if (type == EType::Saddle) CompleteOnce(EHelp::Saddle);
    };
}

void StableController::OnItemSelect(StableItem*) {
    // An item in hand and a colour in hand exclude each other, so a drag over the horse doesn't
    // paint as well.
    DeselectColor();
    if (audioItemSelect) audioItemSelect->Play();
}

void StableController::OnItemDrop(StableItem*) {
    if (audioItemDrop) audioItemDrop->Play();
}

void StableController::OnItemActivate(EType type) {
    // With a colour in hand a touch on the tack paints it instead.
    if (selectedColor || !horse) return;
    horse->ReactivateItem(type);
}

void StableController::OnColorSelect(ColorSelect* selected) {
    // The hint is completed even when the selection was cleared and selected is null.
    CompleteOnce(EHelp::ColorSelect);
    if (selected)
        selectedColor = selected->GetColor();
    else
        selectedColor.reset();
}

void StableController::DeselectColor() {
    if (colorGroup) colorGroup->DeselectAll();
    // Cleared after the group, so no colour stays in hand whatever the group reported while
    // deselecting.
    selectedColor.reset();
}

bool StableController::RunGame() {
    StableHorse* h = horse.get();
    if (selectedColor) {
        const Vector3 p = InputManager::GetWorldPosition();
        Collider2D* body = h ? h->collider2D() : nullptr;
        // Painting needs a held touch over the horse's body; without a horse, body is null and
        // nothing is painted.
        if (body && body->OverlapPoint(p.xy()) && InputManager::TouchHold()) {
            // The first frame on the horse only marks where the stroke begins.
            if (lastPaintPosition) h->ApplyColor(*lastPaintPosition, p, *selectedColor);
            // The end of this piece is the start of the next, so quick moves are painted as joined
            // segments. Frames at A, B and C paint A to B, then B to C.
            lastPaintPosition = p;
            CompleteOnce(EHelp::ColorApply);
        }
        // A tap on empty space puts the colour away.
        if (!lastPaintPosition && InputManager::TouchUp() && !InputManager::lastHitObject()) DeselectColor();
        // Must come after the empty-space test above: that test relies on the stroke's mark to
        // tell the end of a stroke from a tap, and keeps the colour after a stroke.
        if (InputManager::TouchUp()) lastPaintPosition.reset();
    }
    // Outside the colour block, because the colour may already have been put away when the finger
    // lifts.
    if (InputManager::TouchUp() && h) h->StopPaintAudio();
    if (h) h->Run();
    // The chest's opening is polled here, and the key test comes first so that games without this
    // hint skip the check.
    if (helpController.HasKey(static_cast<int>(EHelp::Chest)) && ChestIsOpen()) CompleteOnce(EHelp::Chest);
    return GameController::RunGame();
}

bool StableController::CanRunHelp(int key) {
    // The base class can veto first; the cases below just add conditions.
    if (!GameController::CanRunHelp(key)) return false;
    switch (static_cast<EHelp>(key)) {
        // The blanket hint waits until the chest is open.
        case EHelp::Blanket: return ChestIsOpen();
        case EHelp::ColorApply: return selectedColor.has_value();
        default: return true;
    }
}

bool StableController::StartHelp(int key) {
    // Doesn't check its Ref, so each caller tests the transform first.
    auto at = [](const Ref<Transform>& t) { return t->position(); };
    auto drag = [this](Vector3 from, Vector3 to) {
        Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                                  .at = from,
                                  .to = to,
                                  .onExpire = ExpireHelpCallback()});
    };
    switch (static_cast<EHelp>(key)) {
        case EHelp::ColorSelect:
            if (helpPaint)
                Helper::DisplayIndicator({.at = at(helpPaint), .onExpire = ExpireHelpCallback()});
            break;
        case EHelp::ColorApply:
            // Sweeps diagonally across the horse: from (3, 1, -1) to (5, 3, 1) for a horse at (4,
            // 2, 0).
            if (helpHorse) drag(at(helpHorse) - Vector3{1, 1, 1}, at(helpHorse) + Vector3{1, 1, 1});
            break;
        case EHelp::Saddle:
            if (helpSaddle && helpHorse) drag(at(helpSaddle), at(helpHorse));
            break;
        case EHelp::Comb:
            if (helpComb && helpHair) drag(at(helpComb), at(helpHair));
            break;
        case EHelp::Yarn:
            if (helpYarn && helpHair) drag(at(helpYarn), at(helpHair));
            break;
        case EHelp::Brush:
            if (helpBrush && helpHorse) drag(at(helpBrush), at(helpHorse));
            break;
        case EHelp::Chest:
            if (helpChest)
                Helper::DisplayIndicator({.at = at(helpChest), .onExpire = ExpireHelpCallback()});
            break;
        case EHelp::Blanket:
            if (helpBlanket && helpHorse) drag(at(helpBlanket), at(helpHorse));
            break;
    }
    return true;
}

void StableController::DumpState(nlohmann::json& out) const {
    GameController::DumpState(out);
    out["colorChosen"] = selectedColor.has_value();
    // True once a stroke has marked its starting point on the horse.
    out["painting"] = lastPaintPosition.has_value();
}
