/*
 * Turns one dragging frame of brush, comb or yarn into a result that the caller acts on; only the
 * tools' own sounds are played here. Brush and comb share brushTimer_: the brush counts it up to
 * the drawn neigh time, the comb up to brushMinDuration, with -1 meaning that the next hair
 * touched steps at once. The yarn keeps no state between frames.
 */
#include "minigames/stable/StableHorseGrooming.h"

#include "input/InputManager.h"
#include "minigames/stable/StableYarnAim.h"
#include "platform/core/Time.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;
using EType = StableItem::EType;

namespace {
// A squared distance: the comb counts as moved from about 0.00001 units.
constexpr float kEqualSqr = 9.99999944e-11f;
}  // namespace

void StableHorseGrooming::RefreshNextNeighTime() {
    nextNeighFromBrushSoundTime_ = ExtensionMethods::Random(neighSoundTimeRange);
}

void StableHorseGrooming::OnItemSelect(const StableItem* item) {
    // Starting at the threshold also replaces whatever count the comb left in the shared timer.
    if (item && item->GetItemType() == EType::Brush) brushTimer_ = nextNeighFromBrushSoundTime_;
}

StableHorseGrooming::BrushStroke StableHorseGrooming::Brush(Vector3 at, bool neighing) {
    BrushStroke stroke;
    if (!bodyCollider || !bodyCollider->OverlapPoint(at.xy())) {
        // Off the body: back on it, the next frame neighs at once.
        brushTimer_ = nextNeighFromBrushSoundTime_;
        return stroke;
    }
    stroke.onBody = true;
    if (nextNeighFromBrushSoundTime_ <= 0) RefreshNextNeighTime();
    // The count stands still during a neigh, so a stroke that is already due waits until the sound
    // ends.
    if (!neighing) brushTimer_ += Time::deltaTime();
    // Signed by the finger's sideways direction: 0.02 s at speed 1 with a delta of 5 gives a push
    // of 0.1.
    stroke.push = Time::deltaTime() * brushRotateSpeed * InputManager::GetInputDelta().x;
    if (audioBrush && !audioBrush->IsPlaying()) audioBrush->Play();
    if (!neighing && brushTimer_ >= nextNeighFromBrushSoundTime_) {
        stroke.neigh = true;
        brushTimer_ = 0;
        RefreshNextNeighTime();
    }
    return stroke;
}

bool StableHorseGrooming::Comb(Vector3 at) {
    StableHorseHair* hair = FindHair(at);
    if (!hair) {
        brushLastPosition_ = Vector3::zero();
        brushTimer_ = -1;
        return false;
    }
    bool stepped = false;
    if (brushTimer_ < 0 || brushTimer_ >= brushMinDuration) {
        hair->Step();
        brushTimer_ = 0;
        if (audioHairChange) audioHairChange->Play();
        stepped = true;
    }
    // Only frames with movement count, so a comb held still never earns a step. With a duration of
    // 1 and frames of 0.02 s, the next step takes about 50 moving frames.
    if ((at - brushLastPosition_).sqrMagnitude() >= kEqualSqr) brushTimer_ += Time::deltaTime();
    brushLastPosition_ = at;
    return stepped;
}

std::optional<Vector3> StableHorseGrooming::Yarn(const StableItem* item) {
    const auto* yarn = item ? item->GetComponent<StableYarnAim>() : nullptr;
    if (!yarn) return std::nullopt;
    const Vector3 at = yarn->GetWorldPosition();
    StableHorseHair* hair = FindHair(at);
    // ApplyColor refuses a strand that already has the colour, which keeps the sound from
    // restarting on every frame over the same lock.
    if (!hair || !hair->ApplyColor(at, yarn->GetColor())) return std::nullopt;
    if (audioHairColorChange) audioHairColorChange->Play();
    return at;
}

StableHorseHair* StableHorseGrooming::FindHair(Vector3 position) const {
    for (const auto& hair : hairs) {
        if (!hair || !hair->collider2D) continue;
        const Vector3 centre =
            hair->transform()->TransformPoint(Vector3{hair->collider2D->offset().x, hair->collider2D->offset().y, 0});
        if (Vector3::Distance(centre, position) <= hair->collider2D->radius()) return hair.get();
    }
    return nullptr;
}
