/*
 * Links the rocking horse's four parts, which never call each other, so what one part causes in
 * another passes through here. A brushing frame asks voice whether a neigh is playing, gives that
 * to grooming, and turns the returned stroke into a push for rocking and perhaps a new neigh. A
 * drop goes to tack, whose answer decides whether the item goes home. Run then advances the
 * rocking and the timed neighs once per frame.
 */
#include "minigames/stable/StableHorse.h"

#include <nlohmann/json.hpp>

using namespace engine;

void StableHorse::Awake() {
    collider2D_ = GetComponent<BoxCollider2D>();
    rocking.Awake();
    voice.Awake();
}

// The handlers capture this and are registered under it as the key, so OnDisable can remove them
// all. A handler left behind would still call into a disabled or destroyed horse.
void StableHorse::OnEnable() {
    StableItem::OnItemSelect.Add(this, [this](StableItem* i) { OnItemSelect(i); });
    StableItem::OnItemDropCheck.Add(this, [this](StableItem* i) { return OnItemDrop(i); });
    StableItem::OnBrushMove.Add(this, [this](StableItem* i) { OnBrushMove(i); });
    StableItem::OnCombMove.Add(this, [this](StableItem* i) { OnCombMove(i); });
    StableItem::OnYarnMove.Add(this, [this](StableItem* i) { OnYarnMove(i); });
}

void StableHorse::OnDisable() {
    StableItem::OnItemSelect.Remove(this);
    StableItem::OnItemDropCheck.Remove(this);
    StableItem::OnBrushMove.Remove(this);
    StableItem::OnCombMove.Remove(this);
    StableItem::OnYarnMove.Remove(this);
}

// --- Tack -------------------------------------------------------------------------------------

bool StableHorse::OnItemDrop(StableItem* item) {
    if (!item) return true;
    Collider2D* itemCollider = item->collider2D();
    // Compared on the picture plane: tack is drawn in front of the horse (greater z) so that
    // touches find it first.
    if (!itemCollider || !collider2D_ || !itemCollider->bounds().Intersects2D(collider2D_->bounds())) {
        // The answer true sends the item home. A saddle dragged off the horse is still recorded as
        // worn, and this call clears that; for other items it does nothing.
        tack.ReturnItem(item, true);
        return true;
    }
    if (!tack.Assign(item)) return true;  // tools go home
    // The position is read after Assign, which has by now moved a saddle to its seat. A bridle or
    // blanket is hidden where it was dropped.
    Sparkle(item->transform()->position(), 16);
    if (OnItemAttached) OnItemAttached(item->GetItemType());
    return false;
}

void StableHorse::ReactivateItem(StableItem::EType type) { tack.ReactivateItem(type); }

// --- Painting ---------------------------------------------------------------------------------

void StableHorse::ApplyColor(Vector3 from, Vector3 to, Color color) {
    if (bodyPainter) bodyPainter->Paint(from, to, color, true);
}

void StableHorse::StopPaintAudio() {
    if (bodyPainter) bodyPainter->StopAudio(true);
}

// --- Brush, comb, yarn ------------------------------------------------------------------------

void StableHorse::Sparkle(Vector3 at, int count) {
    ParticleSystem* ps = sparkles.get();
    if (!ps) return;
    ps->transform()->SetPosition(at);
    ps->Emit(count);
}

void StableHorse::OnItemSelect(StableItem* item) { grooming.OnItemSelect(item); }

void StableHorse::OnBrushMove(StableItem* item) {
    if (!item) return;
    const StableHorseGrooming::BrushStroke stroke = grooming.Brush(item->transform()->position(), voice.IsNeighing());
    if (!stroke.onBody) return;
    rocking.Push(stroke.push);
    if (stroke.neigh) voice.Neigh();
    // Raised on every frame over the body, whereas OnCombed below waits for a style step and
    // OnHairColored for a colour change.
    if (OnBrushed) OnBrushed();
}

void StableHorse::OnCombMove(StableItem* item) {
    if (!item) return;
    const Vector3 at = item->transform()->position();
    if (!grooming.Comb(at)) return;
    Sparkle(at, 4);
    if (OnCombed) OnCombed();
}

void StableHorse::OnYarnMove(StableItem* item) {
    if (!item) return;
    // The stars appear at the point the yarn aims at, not at the item's own position.
    const std::optional<Vector3> at = grooming.Yarn(item);
    if (!at) return;
    Sparkle(*at, 6);
    if (OnHairColored) OnHairColored();
}

// --- Rocking and neighing ---------------------------------------------------------------------

void StableHorse::Run() {
    // A pat on the horse, its hair or its handle neighs as well as rocks.
    if (rocking.Run(transform())) voice.NeighIfQuiet();
    voice.Run();
}

void StableHorse::DumpState(nlohmann::json& out) const {
    rocking.DumpState(out);
    tack.DumpState(out);
}
