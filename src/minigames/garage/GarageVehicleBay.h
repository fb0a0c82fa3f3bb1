#pragma once
// GarageVehicleBay: the vehicle's way through the workshop. The panel offers the bodies; the
// chosen one comes down on the crane hook and drops onto its wheels (a body already there is
// first lifted away); a tap on the hook drops a hanging body or brings the panel back; the
// driver dropped into the door drives the car off, and the panel comes back.
#include "minigames/garage/GarageBody.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collision2D.h"
#include "services/characters/CharacterDraggable.h"

class GarageController;

class GarageVehicleBay {
public:
    // Binds the bay to its garage and listens to the panel, the hook, the driver and the floor.
    void Setup(GarageController& garage);
    // Stops listening to the floor; called before the garage goes.
    void Teardown();
    // The workshop is on screen: the hook and the driver take their places, the panel comes.
    void Open();

    // Slides the panel in (it accepts a choice once in place) or out.
    void ShowBodySelection();
    void HideBodySelection();

    // The panel is in place and accepts a choice.
    bool isBodySelectionActive() const { return isBodySelectionActive_; }
    bool isSwitchingBody() const { return isSwitchingBody_; }
    bool isDrivingAway() const { return isDrivingAway_; }
    // The body in the workshop; none before the first choice and while it drives away.
    GarageBody* activeBody() const { return activeBody_.get(); }
    // Where the driver waits off screen until the first body comes.
    engine::Vector3 characterOffscreenPosition() const { return characterOffscreenPosition_; }

private:
    void OnBodySelected(GarageBody* body);
    engine::Routine SwitchBody(engine::Ref<GarageBody> bodyTemplate);
    void SpawnNewBody(GarageBody* bodyTemplate);
    void AttachHook(bool moveUp);
    void MoveBodyDown();
    void ReleaseActiveBody();
    void SendHookUpEmpty();
    void ShowCharacter();
    void OnHookTapped();
    void OnCarHitGround(const engine::Collision2D& collision);
    bool OnCharacterPickup(CharacterDraggable* driver);
    bool OnCharacterDrop(CharacterDraggable* driver);
    engine::Routine DriveCarRoutine(engine::Ref<CharacterDraggable> driver);
    void OnVehicleDriveDone();

    GarageController* garage_ = nullptr;
    bool isBodySelectionActive_ = false;
    bool isSwitchingBody_ = false;
    bool isDrivingAway_ = false;
    engine::Ref<GarageBody> activeBody_;
    engine::Vector3 characterOffscreenPosition_;
    // Set by the hook's and the body's completion callbacks that the timed routines wait for.
    bool hookArrived_ = false;
    bool driveDone_ = false;
};
