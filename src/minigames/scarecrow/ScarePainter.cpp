/*
 * Show finds the paint group whose large head shares the worn head's object name, saves the small
 * head's pose and lays it over the large one. Update then turns a held touch into strokes from the
 * last point to the current one, drawn on both heads. Hide puts the small head back and remembers
 * the group, so that a later Cleanup can wipe it. Crayons report through one static event, heard
 * by the painter and by the other crayons.
 */
#include "minigames/scarecrow/ScarePainter.h"

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/tween/Tweens.h"
#include "shell/flow/IngameHUD.h"

using namespace engine;

// --- crayons ---------------------------------------------------------------------------------

void ScarePaintSelect::Awake() {
    if (!rectTransform) rectTransform = dynamic_cast<RectTransform*>(transform());
    // Kept as the resting place that offsets are added to, so choosing the same crayon twice does
    // not push it further out.
    if (rectTransform) startPosition = rectTransform->anchoredPosition3D();
}

void ScarePaintSelect::OnEnable() {
    OnSelect.Add(this, [this](ScarePaintSelect* chosen) { OnAnySelect(chosen); });
}

void ScarePaintSelect::OnDisable() { OnSelect.Remove(this); }
void ScarePaintSelect::OnDestroy() { OnSelect.Remove(this); }

void ScarePaintSelect::OnPointerClick(PointerEventData&) { OnSelect.Raise(this); }

// Every enabled crayon hears each choice, which is how the previously chosen one slides back. With
// a resting x of -40 and an offset of 85, the chosen crayon stands at 45.
void ScarePaintSelect::OnAnySelect(ScarePaintSelect* chosen) {
    if (!rectTransform) return;
    const Vector3 at = chosen == this ? startPosition + Vector3{selectedOffset, 0, 0} : startPosition;
    rectTransform->SetAnchoredPosition3D(at);
}

// --- paint groups ----------------------------------------------------------------------------

bool ScarePainter::PaintGroup::IsMatching(const SpritePainter* other) const {
    // The object name is the link between the two heads, so renaming one of them breaks the match.
    // A missing painter on either side gives false.
    return large && other && large->gameObject()->name() == other->gameObject()->name();
}

void ScarePainter::PaintGroup::Show(bool show) {
    if (large) large->gameObject()->SetActive(show);
}

void ScarePainter::PaintGroup::SelectBrush(bool eraser) {
    if (large) large->SetBrush(eraser ? 1 : 0);
}

void ScarePainter::PaintGroup::ResetSmallPosition() {
    if (!small) return;
    // The position is a world one and the rotation a local one, just as Show stored them.
    small->transform()->SetPosition(smallPrevPosition);
    small->transform()->SetLocalRotation(smallPrevRotation);
}

void ScarePainter::PaintGroup::ResetSprites() {
    if (small) small->ResetSprite();
    if (large) large->ResetSprite();
}

bool ScarePainter::PaintGroup::ApplyColor(Vector3 from, Vector3 to, Color color) {
    if (!large) return false;
    const Vector3 localFrom = large->transform()->InverseTransformPoint(from);
    const Vector3 localTo = large->transform()->InverseTransformPoint(to);
    // The large head alone decides whether the stroke landed. With a scaleOffset of 4.5, a local x
    // of 0.9 here is passed to the small painter as 0.2.
    const bool landed = large->Paint(localFrom, localTo, color, false);
    // A scale of 0 would paint nowhere sensible; the small head is then left alone.
    if (small && scaleOffset != 0) small->Paint(localFrom / scaleOffset, localTo / scaleOffset, color, false);
    return landed;
}

void ScarePainter::PaintGroup::StopAudio() {
    if (large) large->StopAudio(true);
}

// --- the view --------------------------------------------------------------------------------

bool ScarePainter::Show(SpritePainter* smallPainter) {
    // Cleared first, so that after a failed match Update finds no group and does nothing.
    activeGroup = -1;
    for (size_t i = 0; i < paintGroups.size(); ++i)
        if (paintGroups[i].IsMatching(smallPainter)) {
            activeGroup = static_cast<int>(i);
            break;
        }
    PaintGroup* group = ActiveGroup();
    // IsMatching refuses null, so past this check smallPainter is known to exist.
    if (!group) return false;
    for (PaintGroup& g : paintGroups) g.Show(&g == group);
    group->SetSmallPainter(smallPainter);
    // The pose must be saved before the head is moved below, as Hide restores it from here.
    group->smallPrevPosition = smallPainter->transform()->position();
    group->smallPrevRotation = smallPainter->transform()->localRotation();
    // Upright on the large head, so both pictures line up pixel for pixel (the scarecrow may have
    // been swaying when the view opened).
    if (group->large) {
        smallPainter->transform()->SetPosition(group->large->transform()->position());
        smallPainter->transform()->SetRotation(group->large->transform()->rotation());
    }
    gameObject()->SetActive(true);
    if (crayonsParent) crayonsParent->SetActive(true);
    hasAppliedColor = false;
    // The colour chosen on an earlier visit still holds: the new head takes its brush.
    if (selectedColor) group->SelectBrush(*selectedColor == Color(0, 0, 0, 0));
    return true;
}

bool ScarePainter::Hide() {
    if (PaintGroup* group = ActiveGroup()) {
        group->StopAudio();
        group->ResetSmallPosition();
    }
    // Cleanup depends on this index. A second Hide without a Show in between would store -1 and
    // leave Cleanup nothing to reset.
    lastActiveGroup = activeGroup;
    activeGroup = -1;
    // Without this, the first stroke of the next visit could start where the last one ended.
    lastPaintPosition.reset();
    gameObject()->SetActive(false);
    if (crayonsParent) crayonsParent->SetActive(false);
    return hasAppliedColor;
}

void ScarePainter::Cleanup() {
    // The group still holds its small painter after Hide, so the worn head is wiped together with
    // the large one.
    if (PaintGroup* group = LastActiveGroup()) group->ResetSprites();
    lastActiveGroup = -1;
}

void ScarePainter::OnEnable() {
    ScarePaintSelect::OnSelect.Add(this, [this](ScarePaintSelect* crayon) { OnCrayon(crayon); });
    IngameHUD::ShowHomeButton(false);
}

void ScarePainter::OnDisable() {
    ScarePaintSelect::OnSelect.Remove(this);
    IngameHUD::ShowHomeButton(true);
}

void ScarePainter::OnDestroy() { ScarePaintSelect::OnSelect.Remove(this); }

void ScarePainter::OnCrayon(ScarePaintSelect* crayon) {
    if (!crayon) return;
    if (audioSelectColor) audioSelectColor->Play();
    selectedColor = crayon->GetColor();
    // Transparent black stands for the eraser, which selects brush 1 instead of 0.
    const bool erasing = *selectedColor == Color(0, 0, 0, 0);
    if (PaintGroup* group = ActiveGroup()) group->SelectBrush(erasing);
    OnColorChange.Raise();
}

void ScarePainter::Update() {
    PaintGroup* group = ActiveGroup();
    if (!group) return;
    // Until a crayon is chosen nothing can be painted; a touch on the large head makes the crayons
    // hop instead.
    if (!selectedColor) {
        if (InputManager::TouchDown() && group->large && group->large->renderer() &&
            group->large->renderer()->bounds().Contains2D(InputManager::GetWorldPosition().xy()))
            NudgeCrayons();
        return;
    }
    if (InputManager::TouchDown()) {
        // The touch only marks the start of the stroke. Paint is applied from the next update in
        // which the finger is held.
        lastPaintPosition = InputManager::GetWorldPosition();
        return;
    }
    if (!InputManager::TouchHold()) {
        group->StopAudio();
        return;
    }
    const Vector3 now = InputManager::GetWorldPosition();
    // A hold that began before the view opened has no start yet: it starts here.
    const Vector3 from = lastPaintPosition ? *lastPaintPosition : now;
    const bool landed = group->ApplyColor(from, now, *selectedColor);
    // Moved on even when the stroke missed, so a finger sliding back onto the head continues from
    // nearby instead of drawing a long line from its last hit.
    lastPaintPosition = now;
    if (!landed) return;
    hasAppliedColor = true;
    OnPaintApplied.Raise();
}

void ScarePainter::NudgeCrayons() {
    // No crayon yet: the row hops and one clicks, pointing at what comes first.
    if (audioSelectColor) audioSelectColor->Play();
    if (!crayonsParent) return;
    Transform* row = crayonsParent->transform();
    for (int i = 0; i < row->childCount(); ++i) {
        Transform* crayon = row->GetChild(i);
        // A quick second tap can catch a crayon in mid-hop. Stopping the old tween and restoring
        // scale 1 keeps the new hop from starting at a distorted size.
        tween::KillTweensOf(crayon);
        crayon->SetLocalScale({1, 1, 1});
        // The delay grows by 0.03 s along the row, so with eight crayons the last one starts 0.21
        // s after the first.
        tween::PunchScale(crayon, {0.12f, 0.12f, 0}, 0.35f, 4, 0.5f)->SetDelay(0.03f * static_cast<float>(i));
    }
}

void ScarePainter::DumpState(nlohmann::json& out) const {
    out["activeGroup"] = activeGroup;
    out["lastActiveGroup"] = lastActiveGroup;
    out["hasSelectedColor"] = selectedColor.has_value();
    out["hasAppliedColor"] = hasAppliedColor;
}
