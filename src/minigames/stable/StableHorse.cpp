/*
 * Turns item events and touches into changes on the horse: tack worn or given back, hair and body
 * coloured, and the rocking itself. Item events arrive between OnEnable and OnDisable, while Run,
 * meant for once a frame, moves the swing, recognises pats and times the neighs. Brushing, the
 * handle and pats all work on rotateDelta, and Run turns it into the tilt. Brush and comb share
 * brushTimer but count different things with it. Finished actions are reported through callbacks
 * that may be empty.
 */
#include "minigames/stable/StableHorse.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "minigames/stable/StableItemActivator.h"
#include "minigames/stable/StableYarnAim.h"
#include "platform/core/Time.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;
using EType = StableItem::EType;

namespace {
// Compared with a squared length, so a comb that moves less than about 0.00001 units in a frame
// counts as still.
constexpr float kEqualSqr = 9.99999944e-11f;
// Below both, the horse counts as nearly at rest.
constexpr float kStillDelta = 0.01f;
constexpr float kStillSpeed = 0.05f;
// The horse must stay nearly at rest this long before it is set exactly upright.
constexpr float kStillSeconds = 0.25f;
// The handle pulls at half the strength of the finger's sideways movement.
constexpr float kHandleFactor = 0.5f;
// Beyond the maximum tilt the pull back is this much stronger.
constexpr float kOverSwingPull = 5;
// A pat is a touch that lifts within this distance (world units) of where it began; it sets the
// horse swinging at this speed.
constexpr float kPatSlop = 0.4f;
constexpr float kPatSwing = 1.2f;
constexpr float kPatNudge = 0.02f;
}  // namespace

void StableHorse::Awake() {
    collider2D_ = GetComponent<BoxCollider2D>();
    if (rotateBox) rotateTransform = rotateBox->transform();
    // The extra 3 seconds delay only the first neigh: with a range of 1 to 1 it comes after 4
    // seconds, and later ones are 1 second apart.
    nextNeighAutoSoundTime = Time::time() + 3 + ExtensionMethods::Random(autoNeighAudioRange);
}

void StableHorse::OnEnable() {
    StableItem::OnItemSelect.Add(this, [this](StableItem* i) { OnItemSelect(i); });
    // The only handler here with an answer: false means the horse keeps the item, true sends it
    // home.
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
    if (itemCollider && collider2D_ && itemCollider->bounds().Intersects2D(collider2D_->bounds()))
        return AssignItem(item);
    ReturnItem(item, true);
    return true;
}

void StableHorse::FitSaddleTouch(StableItem* saddle, bool worn) {
    auto* box = dynamic_cast<BoxCollider2D*>(saddle ? saddle->collider2D() : nullptr);
    if (!box || wornSaddleTouchSize == Vector2{}) return;
    // The saddle's own box is stored before the first change to it; taken later, it would already
    // be the worn size and could not be restored.
    if (!saddleTouch_) saddleTouch_ = std::make_pair(box->size(), box->offset());
    box->SetSize(worn ? wornSaddleTouchSize : saddleTouch_->first);
    box->SetOffset(worn ? wornSaddleTouchOffset : saddleTouch_->second);
}

bool StableHorse::AssignItem(StableItem* item) {
    const EType type = item->GetItemType();
    switch (type) {
        case EType::Saddle: {
            // Another saddle is sent home first. The same saddle dropped again stays and is simply
            // fitted anew.
            if (saddleItem && saddleItem.get() != item) ReturnItem(saddleItem.get(), false);
            Transform* t = item->transform();
            // The old parent is remembered only when the saddle comes from elsewhere. Otherwise a
            // second drop would record saddleParent as its home.
            if (saddleParent && t->parent() != saddleParent.get()) {
                prevSaddleParent = t->parent();
                t->SetParent(saddleParent.get());
            }
            ExtensionMethods::Reset(t);
            saddleItem = item;
            FitSaddleTouch(item, true);
            break;
        }
        case EType::Bridle:
            // Whatever was worn goes home before the slot is overwritten; ReturnItem ignores null,
            // so an empty slot needs no check.
            ReturnItem(bridleItem.get(), false);
            item->gameObject()->SetActive(false);
            // The item itself is hidden and the group shows a worn variant in its place, picked by
            // the item's name, so the names have to agree.
            if (bridleGroup) bridleGroup->Show(item->name());
            bridleItem = item;
            break;
        case EType::Blanket:
            ReturnItem(blanketItem.get(), false);
            item->gameObject()->SetActive(false);
            if (blanketGroup) blanketGroup->Show(item->name());
            blanketItem = item;
            break;
        default: return true;  // tools go home
    }
    // Only tack gets here, as tools have already left through the default case.
    Sparkle(item->transform()->position(), 16);
    if (OnItemAttached) OnItemAttached(type);
    return false;
}

void StableHorse::ReturnItem(StableItem* item, bool isFromDrop) {
    if (!item) return;
    if (item == saddleItem.get()) {
        FitSaddleTouch(item, false);
        item->transform()->SetParent(prevSaddleParent.get());
        item->Return(false);
        saddleItem = nullptr;
        prevSaddleParent = nullptr;
    }
    // After a missed drop the item is already out and active, so only a worn saddle had anything
    // to undo. The true from OnItemDrop does the rest.
    if (isFromDrop) return;
    item->gameObject()->SetActive(true);
    item->Return(false);
}

// Serves only the tack that is hidden while worn. A worn saddle remains a live item on the horse,
// so other types are ignored here.
void StableHorse::ReactivateItem(EType type) {
    Ref<StableItem>* worn = nullptr;
    GroupControl* group = nullptr;
    if (type == EType::Blanket) {
        worn = &blanketItem;
        group = blanketGroup.get();
    } else if (type == EType::Bridle) {
        worn = &bridleItem;
        group = bridleGroup.get();
    } else {
        return;
    }
    StableItem* item = worn->get();
    if (!item) return;
    // A blanket goes home into the chest: open it, so its place is there to see.
    if (type == EType::Blanket && chestOpenObject && !chestOpenObject->activeSelf() && chestCloseObject)
        chestCloseObject->Trigger();
    // Undoes AssignItem: the real item is shown and selected, the worn variant is hidden and the
    // slot emptied.
    item->gameObject()->SetActive(true);
    item->ForceStartSelect(true);
    if (group) group->HideAll();
    *worn = nullptr;
}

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

bool StableHorse::NeighPlaying() const { return audioNeigh && audioNeigh->IsPlaying(); }

void StableHorse::RefreshNextNeighTime() {
    nextNeighFromBrushSoundTime = ExtensionMethods::Random(neighSoundTimeRange);
}

void StableHorse::OnItemSelect(StableItem* item) {
    // The first stroke over the body neighs (unless a neigh is playing).
    if (item && item->GetItemType() == EType::Brush) brushTimer = nextNeighFromBrushSoundTime;
}

void StableHorse::OnBrushMove(StableItem* item) {
    if (!item) return;
    const Vector3 at = item->transform()->position();
    if (!bodyCollider || !bodyCollider->OverlapPoint(at.xy())) {
        // Filling the timer off the body means that coming back onto it neighs at once, provided
        // an interval has been drawn and no neigh is playing.
        brushTimer = nextNeighFromBrushSoundTime;
        return;
    }
    // The interval starts at 0, so the first stroke over the body draws a real one.
    if (nextNeighFromBrushSoundTime <= 0) RefreshNextNeighTime();
    // The timer stands still during a neigh, so with an interval of 1 the next one needs a full
    // second of brushing after the sound ends.
    if (!NeighPlaying()) brushTimer += Time::deltaTime();
    // Brushing pushes the swing itself, not its speed, and sideways movement alone counts. The
    // clamp keeps the push within full tilt.
    rotateDelta =
        std::clamp(rotateDelta + Time::deltaTime() * brushRotateSpeed * InputManager::GetInputDelta().x, -1.0f, 1.0f);
    if (audioBrush && !audioBrush->IsPlaying()) audioBrush->Play();
    if (!NeighPlaying() && brushTimer >= nextNeighFromBrushSoundTime) {
        if (audioNeigh) audioNeigh->Play();
        brushTimer = 0;
        RefreshNextNeighTime();
    }
    if (OnBrushed) OnBrushed();
}

void StableHorse::OnCombMove(StableItem* item) {
    if (!item) return;
    const Vector3 at = item->transform()->position();
    StableHorseHair* hair = FindHair(at);
    if (!hair) {
        brushLastPosition = Vector3::zero();
        // A negative timer marks the comb as outside, so the next touch on hair changes the style
        // without waiting.
        brushTimer = -1;
        return;
    }
    // With the default of 1 second, entering a region steps at once and sets the timer to 0; the
    // next step follows after a second of movement in hair.
    if (brushTimer < 0 || brushTimer >= brushMinDuration) {
        hair->Step();
        brushTimer = 0;
        if (audioHairChange) audioHairChange->Play();
        Sparkle(at, 4);
        if (OnCombed) OnCombed();
    }
    // Time counts only while the comb moves, so holding it still on the hair never leads to
    // another step.
    if ((at - brushLastPosition).sqrMagnitude() >= kEqualSqr) brushTimer += Time::deltaTime();
    brushLastPosition = at;
}

void StableHorse::OnYarnMove(StableItem* item) {
    if (!item) return;
    auto* yarn = item->GetComponent<StableYarnAim>();
    if (!yarn) return;
    // The reach is measured from the yarn's aim point, not from the item's own position as with
    // the comb.
    const Vector3 at = yarn->GetWorldPosition();
    StableHorseHair* hair = FindHair(at);
    if (!hair) return;
    // Sound, stars and callback follow only when ApplyColor returns true, since this runs on each
    // yarn move.
    if (hair->ApplyColor(at, yarn->GetColor())) {
        if (audioHairColorChange) audioHairColorChange->Play();
        Sparkle(at, 6);
        if (OnHairColored) OnHairColored();
    }
}

// Where circles overlap, the earlier entry in hairs wins. The collider's offset is local, so it
// goes through the hair's transform to get the centre in world space.
StableHorseHair* StableHorse::FindHair(Vector3 position) const {
    for (const auto& hair : hairs) {
        if (!hair || !hair->collider2D) continue;
        const Vector3 centre =
            hair->transform()->TransformPoint(Vector3{hair->collider2D->offset().x, hair->collider2D->offset().y, 0});
        if (Vector3::Distance(centre, position) <= hair->collider2D->radius()) return hair.get();
    }
    return nullptr;
}

// --- Rocking and neighing ---------------------------------------------------------------------

bool StableHorse::IsPatTarget(const GameObject* hit) const {
    // Worn tack answers for itself: a touch on it takes it off.
    return hit && hit->transform()->IsChildOf(transform()) && !hit->GetComponent<StableItem>() &&
           !hit->GetComponent<StableItemActivator>();
}

// The order matters: touches are read first, then the swing moves, then a pat may override it, and
// only then is the tilt written.
void StableHorse::Run() {
    const float dt = Time::deltaTime();
    if (InputManager::TouchDown()) {
        // Each new touch drops the old start, so a touch that begins off the horse cannot end as a
        // pat.
        patStart_.reset();
        if (IsPatTarget(InputManager::lastHitObject())) patStart_ = InputManager::GetWorldPosition();
    }
    if (rotateBox && InputManager::TouchDown(rotateBox->gameObject())) {
        // The frame that grabs the handle does not move the horse; pulling starts with the next
        // one.
        isRotateHandleSelected = true;
    } else {
        if (isRotateHandleSelected && InputManager::TouchHold()) {
            rotateDelta = std::clamp(rotateDelta + dt * InputManager::GetInputDelta().x * kHandleFactor, -1.0f, 1.0f);
        } else if (InputManager::TouchUp()) {
            // Any lifted finger lets go, also at the end of brushing.
            isRotateHandleSelected = false;
            // The kick grows with the tilt: let go at 0.5 with rotateBackSpeed 1, the swing starts
            // back at -0.5 per second.
            rotateSpeed = rotateBackSpeed * -rotateDelta;
        }
        if (!isRotateHandleSelected) {
            // Both must be small. A horse rushing through the middle has a small swing but high
            // speed, and one at its turning point has low speed but a large swing.
            if (std::fabs(rotateDelta) <= kStillDelta && std::fabs(rotateSpeed) <= kStillSpeed) {
                rotateStillTime += dt;
                if (rotateStillTime >= kStillSeconds) {
                    rotateDelta = 0;
                    // Written here because the tilt code below skips a swing of exactly 0 and
                    // would leave the last small angle standing.
                    transform()->SetLocalRotation(Quaternion::identity());
                }
            } else {
                rotateStillTime = 0;
                const float swing = rotateDelta + rotateSpeed * dt;
                // Passing through rest costs speed. With swing 0.02, speed -0.8 and a frame of
                // 0.05 seconds, the new swing is -0.02; the speed drops to -0.2 at the default
                // factor, and the pull of 1 per second then makes it -0.15.
                if ((rotateDelta > 0 && swing < 0) || (rotateDelta <= 0 && swing > 0))
                    rotateSpeed *= rotateSpeedScaleSide;
                if (swing > 0)
                    rotateSpeed -= rotateSpeedLoss * dt * (swing > 1 ? kOverSwingPull : 1);
                else
                    rotateSpeed += rotateSpeedLoss * dt * (swing < -1 ? kOverSwingPull : 1);
                // Not clamped, unlike the handle and the brush, so a fast swing can pass 1 and
                // meet the stronger pull.
                rotateDelta = swing;
            }
        }
    }

    // A pat on the horse, its hair or its handle: a neigh and a little rock.
    if (InputManager::TouchUp() && patStart_) {
        // Runs after the rocking step because the same lifted finger has just set the kick back
        // there; the pat's speed has to replace it.
        if ((InputManager::GetWorldPosition() - *patStart_).magnitude() <= kPatSlop) {
            if (audioNeigh && !audioNeigh->IsPlaying()) audioNeigh->Play();
            // Pushed from just off rest, so the push itself is not taken for a swing through it.
            if (std::fabs(rotateDelta) < kPatNudge) rotateDelta = kPatNudge;
            rotateSpeed = kPatSwing;
            rotateStillTime = 0;
        }
        patStart_.reset();
    }

    if (rotateDelta != 0) {
        // Each side has its own limit. A swing of 0.5 with a right limit of 20 gives -10 degrees
        // around z.
        const float maxAngle = rotateDelta < 0 ? rotateLeftAngleMax : rotateRightAngleMax;
        transform()->SetLocalEulerAngles({0, 0, -maxAngle * rotateDelta});
        if (audioRock && !audioRock->isPlaying()) audioRock->Play();
    } else if (audioRock && audioRock->isPlaying()) {
        audioRock->Pause();
    }

    if (Time::time() >= nextNeighAutoSoundTime) {
        if (audioNeigh && !audioNeigh->IsPlaying()) audioNeigh->Play();
        // A new time is drawn even if a neigh was already playing, so a blocked one is dropped
        // rather than made up for.
        nextNeighAutoSoundTime = Time::time() + ExtensionMethods::Random(autoNeighAudioRange);
    }
}

void StableHorse::DumpState(nlohmann::json& out) const {
    out["rotateDelta"] = rotateDelta;
    out["rotateSpeed"] = rotateSpeed;
    out["handleHeld"] = isRotateHandleSelected;
    // An empty name in these three fields means that nothing is worn there.
    out["saddle"] = saddleItem ? saddleItem->name() : "";
    out["bridle"] = bridleItem ? bridleItem->name() : "";
    out["blanket"] = blanketItem ? blanketItem->name() : "";
}
