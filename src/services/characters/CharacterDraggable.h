#pragma once
// CharacterDraggable: a character the child picks up with a finger and drops somewhere, driven
// by the engine's pointer events on its collider (press, drag, release). A refused drop sends it
// back to startPosition; an accepted one (or any drop with returnOnDrop off) leaves it there.
// Its own tap selection is switched off at its first frame.
#include <functional>

#include "input/OwnedTween.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "services/characters/CharacterNormal.h"

class CharacterDraggable : public CharacterNormal,
                           public engine::IPointerDownHandler,
                           public engine::IDragHandler,
                           public engine::IPointerUpHandler {
public:
    // Asked at the press; false refuses the pick-up.
    std::function<bool(CharacterDraggable*)> OnPickup;
    // Asked at the release; true accepts the drop where it is.
    std::function<bool(CharacterDraggable*)> OnDrop;
    // Send a refused drop back to startPosition.
    bool returnOnDrop = true;
    // Speed of the way back, local units per second.
    float returnSpeed = 1;
    engine::Ref<engine::AudioSource> audioPickup;
    engine::Ref<engine::AudioSource> audioDrop;
    // Held by a finger.
    bool isPickupOk = false;
    // Local position to return to (RefreshStartPosition).
    engine::Vector3 startPosition;

    // Takes the current local position as the place to return to.
    void RefreshStartPosition();
    // Back to startPosition: at once within one unit, else at returnSpeed (then Reset).
    void Return();
    // Lets go and puts the character at startPosition, upright.
    void Reset();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

private:
    void KillReturn();

    OwnedTween returnMove_, returnTurn_;
};
