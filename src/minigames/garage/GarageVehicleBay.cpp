/*
 * Carries one vehicle body at a time from the choice in the panel to driving off. Setup has to run
 * first, since the other methods reach the panel, hook, driver and tools through garage_, and Open
 * then starts the first choice. Input arrives as callbacks, and the two longer sequences,
 * exchanging a body and driving away, are routines started on the garage. They share activeBody_
 * and the state flags with the callbacks, which consult them to decide whether a tap, pickup or
 * drop counts. Hook and body movements report back through completion callbacks that either carry
 * on the work or set a flag a routine is waiting for.
 */
#include "minigames/garage/GarageVehicleBay.h"

#include <cmath>

#include "minigames/garage/GarageController.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "services/audio/AudioHelpers.h"
#include "services/effects/InteractionFeedback.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;
using EHelp = GarageController::EHelp;

namespace {

// A missing source or clip counts as zero seconds, so waits computed from it shrink to nothing
// instead of failing.
float ClipLength(const Ref<AudioSource>& source) { return source && source->clip ? source->clip->length() : 0; }

}  // namespace

void GarageVehicleBay::Setup(GarageController& garage) {
    garage_ = &garage;
    if (garage.bodySelection) {
        garage.bodySelection->gameObject()->SetActive(false);
        garage.bodySelection->OnTapped.Add(this, [this](GarageBody* body) { OnBodySelected(body); });
    }
    if (garage.shadow) garage.shadow->gameObject()->SetActive(false);
    if (garage.hook) {
        garage.hook->OnTapped.Add(this, [this] { OnHookTapped(); });
        // The hook waits above the workshop, where the scene's slide-in would show it hanging in
        // the bare band over the backdrop: it appears when the game starts.
        garage.hook->gameObject()->SetActive(false);
    }
    if (garage.character) {
        // The driver's checks are single slots: a handle on the garage lets a driver that
        // outlives it refuse quietly.
        Ref<GarageController> self = &garage;
        garage.character->OnPickup = [self](CharacterDraggable* c) { return self && self->bay().OnCharacterPickup(c); };
        garage.character->OnDrop = [self](CharacterDraggable* c) { return self && self->bay().OnCharacterDrop(c); };
    }
    if (garage.groundCollisionNotifier)
        garage.groundCollisionNotifier->RegisterOnEnter(this, [this](const Collision2D& c) { OnCarHitGround(c); });
}

void GarageVehicleBay::Teardown() {
    // The listener is found by the same this pointer that Setup registered it under.
    if (garage_ && garage_->groundCollisionNotifier) garage_->groundCollisionNotifier->UnregisterOnEnter(this);
}

void GarageVehicleBay::Open() {
    if (GarageHook* hook = garage_->hook.get()) {
        hook->gameObject()->SetActive(true);
        hook->RefreshStartPosition();
    }
    if (CharacterDraggable* driver = garage_->character.get()) {
        driver->RefreshStartPosition();
        // DriveCarRoutine puts the driver back at this spot, so it has to be read before
        // ShowCharacter first walks him in.
        characterOffscreenPosition_ = driver->transform()->localPosition();
    }
    ShowBodySelection();
}

// --- body panel ------------------------------------------------------------------------------

void GarageVehicleBay::ShowBodySelection() {
    GarageBodySelection* panel = garage_->bodySelection.get();
    if (isBodySelectionActive_ || !panel) return;
    if (CharacterDraggable* driver = garage_->character.get()) {
        driver->SetEnabled(false);
        // Not to be picked up now, but a tap still gets its chirp and hop.
        if (auto* feedback = driver->GetComponent<InteractionFeedback>()) feedback->SetEnabled(true);
    }
    if (garage_->tires) garage_->tires->SetEnabled(false);
    panel->gameObject()->SetActive(true);
    // The slide-in may finish after the garage is gone, so the callback checks a handle. The flag
    // turns true only there, which is why taps on bodies during the slide are ignored.
    Ref<GarageController> self = garage_;
    panel->Show([self] {
        if (self) self->bay().isBodySelectionActive_ = true;
    });
}

void GarageVehicleBay::HideBodySelection() {
    GarageBodySelection* panel = garage_->bodySelection.get();
    if (!isBodySelectionActive_ || !panel) return;
    if (garage_->character) garage_->character->SetEnabled(true);
    if (garage_->tires) garage_->tires->SetEnabled(true);
    // Cleared before the slide-out starts, so a body tapped on the departing panel is no longer
    // accepted.
    isBodySelectionActive_ = false;
    Ref<GameObject> object = panel->gameObject();
    panel->Hide([object] {
        if (object) object->SetActive(false);
    });
}

// --- bodies ----------------------------------------------------------------------------------

void GarageVehicleBay::OnBodySelected(GarageBody* body) {
    if (!isBodySelectionActive_ || !body) return;
    garage_->Reset(true);
    CompleteHint(*garage_, EHelp::ChooseVehicle);
    // A body already in the workshop must be lifted out by the routine first; an empty workshop
    // gets the new one at once.
    if (activeBody_)
        garage_->StartRoutine(SwitchBody(body));
    else
        SpawnNewBody(body);
}

void GarageVehicleBay::SpawnNewBody(GarageBody* bodyTemplate) {
    if (!bodyTemplate) return;
    if (activeBody_) {
        activeBody_->gameObject()->SetActive(false);
        Destroy(activeBody_->gameObject());
        activeBody_ = nullptr;
    }
    GameObject* workshop = garage_->workshop.get();
    GameObject* copy = Instantiate(bodyTemplate->gameObject(), workshop);
    copy->SetName(bodyTemplate->gameObject()->name());
    // The template may itself be inactive, so the copy is switched on explicitly.
    copy->SetActive(true);
    activeBody_ = copy->GetComponent<GarageBody>();
    if (garage_->hook) garage_->hook->AudioPlayHookInteraction(true);

    garage_->tools().NewBody();
    if (ShadowNew* shadow = garage_->shadow.get()) {
        shadow->SetTarget(copy->transform());
        shadow->gameObject()->SetActive(true);
    }
    garage_->paint().NewBody();
    garage_->tools().SendWrenchHome();

    // The order matters: AttachHook raises the hook by the body's height and hangs the body on it,
    // and MoveBodyDown then measures its distance from that raised anchor.
    AttachHook(true);
    MoveBodyDown();
    ShowCharacter();
}

void GarageVehicleBay::AttachHook(bool moveUp) {
    GarageHook* hook = garage_->hook.get();
    if (!activeBody_ || !hook || !hook->GetAnchor()) return;
    // Only a new body needs the hook raised first; in SwitchBody the hook has already come down to
    // the standing body.
    if (moveUp) hook->MoveUpInstant(activeBody_->height());
    activeBody_->Attach(hook->GetAnchor()->transform());
}

void GarageVehicleBay::MoveBodyDown() {
    GarageHook* hook = garage_->hook.get();
    Transform* dropNode = garage_->dropNode.get();
    if (!activeBody_ || !hook || !hook->GetAnchor() || !dropNode) return;
    if (activeBody_->UseHookFront()) hook->ShowFrontHook(true);
    const float anchorY = hook->GetAnchor()->transform()->position().y;
    // The way down is the gap between anchor and drop node, less three quarters of the body's
    // height. With the anchor at y 6, the node at y -2 and a height of 4, that is 8 - 3 = 5.
    const float distance = std::abs(anchorY - dropNode->position().y) - 0.75f * activeBody_->height();
    Ref<GarageController> self = garage_;
    hook->MoveDown(distance, false, 0.5f, [self] {
        if (!self) return;
        self->bay().ReleaseActiveBody();
        if (self->hook) self->hook->MoveUp(-5.0f, true, 0.5f, nullptr);
    });
}

void GarageVehicleBay::ReleaseActiveBody() {
    if (!activeBody_) return;
    // Asked before Release, so the hook sounds only for a body that was hanging when the call
    // came.
    const bool wasHanging = activeBody_->IsAttached();
    activeBody_->Release(garage_->workshop.get());
    if (garage_->hook && wasHanging) garage_->hook->AudioPlayHookInteraction(false);
    garage_->paint().PaintOn(activeBody_->painter());
}

void GarageVehicleBay::SendHookUpEmpty() {
    if (garage_->hook) garage_->hook->MoveUp(-5.0f, true, 0.0f, nullptr);
}

void GarageVehicleBay::ShowCharacter() {
    CharacterDraggable* character = garage_->character.get();
    if (!character) return;
    Transform* t = character->transform();
    // A driver within 0.1 of his parent's origin is already in place, so changing bodies does not
    // make him walk in again.
    if (t->localPosition().magnitude() <= 0.1f) return;
    if (CharacterAnimator* animator = character->Animator()) animator->PlayAnimation(CharacterAnimator::EAnimation::Walk, 1);
    Ref<CharacterDraggable> driver = character;
    tween::MoveLocal(t, Vector3{}, 0.5f)->SetEase(Ease::OutSine)->OnComplete([driver] {
        if (!driver) return;
        // Replaces the off-screen start position taken in Open, and only once he has arrived.
        driver->RefreshStartPosition();
        if (CharacterAnimator* animator = driver->Animator()) animator->PlayAnimation(CharacterAnimator::EAnimation::Idle, 1);
    });
}

// Hook down, old body up, short pause, new body. isSwitchingBody_ stays set until the new body is
// spawned, which blocks picking up the driver and lets a hook tap cancel the exchange.
Routine GarageVehicleBay::SwitchBody(Ref<GarageBody> bodyTemplate) {
    isSwitchingBody_ = true;
    GarageHook* hook = garage_->hook.get();
    if (!activeBody_ || !hook) {
        isSwitchingBody_ = false;
        SpawnNewBody(bodyTemplate.get());
        co_return;
    }
    // The waits capture nothing that needs destroying: the compiler may destroy a co_await's
    // temporaries twice.
    Ref<GarageController> self = garage_;
    // Lowered before the move starts: a true left from an earlier move would end the wait at once,
    // and clearing it later could wipe out a prompt callback.
    hookArrived_ = false;
    hook->MoveDown(activeBody_->GetAnchorPoint(), 0, true, 0, [self] {
        if (self) self->bay().hookArrived_ = true;
    });
    co_await Wait::Until([this] { return hookArrived_; });

    // Checked again because the body or the hook may have gone while the routine was suspended.
    if (activeBody_ && garage_->hook) {
        hook = garage_->hook.get();
        if (activeBody_->UseHookFront()) hook->ShowFrontHook(true);
        hook->AudioPlayHookInteraction(true);
        AttachHook(false);
        garage_->paint().StopPainting();
        hookArrived_ = false;
        hook->MoveUp(activeBody_->height(), false, 0.5f, [self] {
            if (self) self->bay().hookArrived_ = true;
        });
        co_await Wait::Until([this] { return hookArrived_; });
    }
    co_await Wait::Seconds(0.25f);
    isSwitchingBody_ = false;
    SpawnNewBody(bodyTemplate.get());
}

void GarageVehicleBay::OnCarHitGround(const Collision2D& collision) {
    const Ref<AudioSource>& thump = garage_->audios.vehicleHitGround;
    // Only a relative vertical speed below -5 thumps: -8 sounds, -3 stays quiet. A thump still
    // playing is not restarted by further contacts.
    if (collision.relativeVelocity.y < -5 && thump && !thump->isPlaying()) thump->Play();
}

void GarageVehicleBay::OnHookTapped() {
    garage_->Reset(false);
    if (isSwitchingBody_) {
        garage_->StopAllRoutines();
        // The stopped routine can no longer clear its own flag, so it is done here. The old body
        // stays active and is dropped.
        isSwitchingBody_ = false;
        ReleaseActiveBody();
        SendHookUpEmpty();
    } else if (garage_->hook && garage_->hook->isMoving) {
        ReleaseActiveBody();
        SendHookUpEmpty();
    } else if (!isBodySelectionActive_) {
        ShowBodySelection();
    } else if (activeBody_) {
        // Reached only with a body in the workshop; without one the panel stays open, as there is
        // nothing else to do.
        HideBodySelection();
    }
}

// --- driver ----------------------------------------------------------------------------------

bool GarageVehicleBay::OnCharacterPickup(CharacterDraggable*) {
    // The driver can be picked up only while a body stands free. During the drive activeBody_ is
    // empty, so that case is refused too.
    if (!activeBody_ || activeBody_->IsAttached() || isSwitchingBody_) return false;
    garage_->Reset(true);
    return true;
}

bool GarageVehicleBay::OnCharacterDrop(CharacterDraggable* driver) {
    if (!activeBody_ || !driver) return false;
    Collider2D* collider = driver->collider2D() ? driver->collider2D() : driver->GetComponent<Collider2D>();
    // Returning false refuses the drop: the driver's collider has to overlap the body's entrance.
    if (!collider || !ExtensionMethods::Intersects2D(activeBody_->GetEntranceBounds(), collider->bounds())) return false;
    CompleteHint(*garage_, EHelp::Bird);
    garage_->StartRoutine(DriveCarRoutine(driver));
    return true;
}

Routine GarageVehicleBay::DriveCarRoutine(Ref<CharacterDraggable> driver) {
    isDrivingAway_ = true;
    if (driver) {
        // Being far from the origin again is what makes ShowCharacter walk him in with the next
        // body.
        driver->transform()->SetLocalPosition(characterOffscreenPosition_);
        driver->transform()->SetLocalRotation(Quaternion::identity());
    }
    garage_->tools().SendWrenchHome();
    if (garage_->hook) garage_->hook->SetEnabled(false);
    // The routine keeps its own handle and empties activeBody_, so pickups, drops and hook taps
    // find no body to act on while this one leaves.
    Ref<GarageBody> body = activeBody_;
    activeBody_ = nullptr;
    garage_->paint().StopPainting();
    if (body) body->ShowDriver();
    AudioHelpers::PlayIfSet(garage_->audios.doorOpen);
    const float door = ClipLength(garage_->audios.doorOpen);
    // The engine starts over the last fifth of the door sound: with a 2 second clip it starts at
    // 1.6 and the car moves off at 2.0.
    co_await Wait::Seconds(0.8f * door);
    AudioHelpers::PlayIfSet(garage_->audios.engine);
    co_await Wait::Seconds(0.2f * door);
    // As in SwitchBody, the wait captures only what needs no destroying.
    Ref<GarageController> self = garage_;
    driveDone_ = false;
    if (body)
        body->DriveOffScreen([self] {
            if (self) self->bay().driveDone_ = true;
        });
    // The second condition ends the wait if there was no body or it vanished on the way, when no
    // callback would come.
    co_await Wait::Until([this, &body] { return driveDone_ || !body; });
    if (garage_->audios.engine) garage_->audios.engine->Stop();
    if (body) Destroy(body->gameObject());
    if (garage_->shadow) garage_->shadow->gameObject()->SetActive(false);
    OnVehicleDriveDone();
}

void GarageVehicleBay::OnVehicleDriveDone() {
    isDrivingAway_ = false;
    garage_->Reset(true);
    // With activeBody_ empty, the next choice goes straight to SpawnNewBody.
    ShowBodySelection();
}
