#pragma once
// DiscoButton: a move button of the disco. It answers the moment a finger goes down on it (a
// pop and a bounce) and sends its command to the controller then, so the dancers change with
// the press; the move that is danced now shows a glowing ring (SetActive).
#include <string>

#include "input/OwnedTween.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class DiscoButton : public engine::Component {
public:
    // Tuned.
    engine::Ref<engine::GameObject> target;  // receives methodName (with methodValue) as a message
    std::string methodName;                  // "PlayFeetAnimation", "PlayArmsAnimation", "PlayMoveHipAnimation"
    std::string methodValue;                 // "Move1".."Move3", empty for the hip button
    engine::Ref<engine::Transform> bounceTransform;
    engine::Ref<engine::GameObject> activeLook;  // the ring shown while this move is danced
    engine::Ref<engine::AudioSource> audio;

    bool isActive() const { return activeLook && activeLook->activeSelf(); }
    void SetActive(bool active);

    void Update() override;
    void OnDestroy() override { bounce_.Kill(); }
    void DumpState(nlohmann::json& out) const override;

private:
    OwnedTween bounce_;
};
