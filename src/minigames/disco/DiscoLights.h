#pragma once
// DiscoLights: the light show. Its animator plays "Lights_Blink{n}" for n from a no-repeat
// queue of numAnimations shows and "Lights_Idle" (everything dark) when stopped; it stops by
// itself when any lamp is tapped.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "services/queues/QueueInt.h"

class DiscoLights : public engine::Component {
public:
    // Tuned: how many blink shows the animator has (Lights_Blink0 ...).
    int numAnimations = 1;
    QueueInt queue;
    engine::Ref<engine::Animator> animator;
    float speed = 1;

    void Awake() override;
    void OnDestroy() override;

    // Starts the next blink show (each once before any comes again).
    void PlayAnimation();
    // Darkens the lights and stops the animator at the end of the frame.
    void StopAnimation();
    void SetSpeed(float value);

    void DumpState(nlohmann::json& out) const override;

private:
    engine::Routine StopRoutine();
};
