#pragma once
// InputTunnel: a button in the world (start signs, commands in scenes). A finger that goes
// down on it and lifts over it within 0.25 world units of where it went down fires it: the
// visual bounces, OnClick is raised with methodValue, onFire runs and target is sent the named
// message methodName. Needs a 2D collider on its own object; ignores touches while a mini-game
// starts.
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"

class InputTunnel : public engine::Component {
public:
    // How far, in world units, a finger may move between down and lift and still fire.
    static constexpr float kMaxLiftDistance = 0.25f;

    // Raised with methodValue on every press.
    static engine::Event<const std::string&>& OnClick();

    // Tuned.
    engine::Ref<engine::GameObject> target;  // unset at the first frame: the GameManager's object
    std::string methodName;                  // the message asked of target, if any
    std::string methodValue;                 // for start signs: the scene name
    std::function<void()> onFire;            // a start sign starts its mini-game here
    float pressScale = 0.9f;
    engine::Ref<engine::Transform> bounceTransform;
    float bounceDuration = 0.3f;
    engine::Vector3 bounceTarget{1, 1, 1};
    bool deactivateSelf = false;

    // State.
    bool isRunningEvent = false;
    bool hasSelected = false;
    engine::Vector3 selectPosition;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    engine::Routine EventRoutine();
    void Send();
};
