#pragma once
// GarageHook: the crane hook. It moves up and down at two speeds (empty or loaded) with an eased
// motion and a motor sound that fades over the last half second, and reports taps.
#include <functional>

#include "input/InputObject.h"
#include "input/OwnedTween.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"

class GarageHook : public InputObject {
public:
    // Raised when the hook is tapped.
    engine::Event<> OnTapped;

    // Tuned values.
    engine::Ref<engine::Rigidbody2D> anchor;     // the grip bodies hang on
    engine::Ref<engine::GameObject> frontHook;   // drawn over a hanging body
    float speedEmpty = 5;   // world units per second
    float speedWeight = 3;  // with a body
    engine::Ease typeUp = engine::Ease::OutSine;
    engine::Ease typeDown = engine::Ease::OutSine;
    engine::Ref<engine::AudioSource> audioLoop;
    engine::Ref<engine::AudioSource> audioAttach, audioDettach;
    // A tap clinks (audioTap) and swings the hook's drawings (swingTarget) a little.
    engine::Ref<engine::AudioSource> audioTap;
    engine::Ref<engine::Transform> swingTarget;

    engine::Vector3 startPosition;
    bool isMoving = false;

    GarageHook() = default;
    // A copy has its own listeners.
    GarageHook(const GarageHook& other);

    void OnSelect() override;
    void OnDestroy() override;

    void RefreshStartPosition() { startPosition = transform()->position(); }
    // Down until the anchor is level with target, plus additional.
    void MoveDown(engine::Transform* target, float additional, bool isEmpty, float delay, std::function<void()> onDone);
    void MoveDown(float distance, bool isEmpty, float delay, std::function<void()> onDone);
    // To the start height raised by additional.
    void MoveUp(float additional, bool isEmpty, float delay, std::function<void()> onDone);
    // To the start height (outsideScreen) or 5 units below it.
    void MoveUp(bool isEmpty, bool outsideScreen, float delay, std::function<void()> onDone);
    // At once to the start position raised by additional.
    void MoveUpInstant(float additional);
    void ShowFrontHook(bool show);
    void AudioPlayHookInteraction(bool attached);
    engine::Rigidbody2D* GetAnchor() const { return anchor.get(); }

    void DumpState(nlohmann::json& out) const override;

private:
    void StartMove(float distance, bool isEmpty, float delay, engine::Ease curve, std::function<void()> onDone);
    engine::Routine MoveRoutine(float distance, bool isEmpty, float delay, engine::Ease curve, std::function<void()> onDone);

    engine::RoutineHandle move_;
    OwnedTween swing_;
};
