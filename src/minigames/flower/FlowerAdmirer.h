#pragma once
// FlowerAdmirer: one of the garden's onlookers (the robin, the wolf). Whenever its voice starts,
// it gives a little happy bob, so the child sees who is speaking.
#include "input/OwnedTween.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/AudioGroupPlayer.h"

class FlowerAdmirer : public engine::Component {
public:
    engine::Ref<AudioGroupPlayer> voice;
    // Peak of the bob as extra scale, and its seconds.
    float bob = 0.18f;
    float duration = 0.45f;

    void Update() override;
    void OnDestroy() override { bob_.Kill(); }

private:
    bool wasSpeaking_ = false;
    OwnedTween bob_;
};
