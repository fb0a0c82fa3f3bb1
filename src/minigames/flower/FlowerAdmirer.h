#pragma once
// FlowerAdmirer: one of the garden's onlookers (the robin, the wolf). While its voice is heard it
// bobs, so the child sees who is speaking; a voice that waits out a delay is not heard yet.
#include "input/OwnedTween.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/audio/AudioGroupPlayer.h"

class FlowerAdmirer : public engine::Component {
public:
    engine::Ref<AudioGroupPlayer> voice;
    // Peak of one bob as extra scale, and its seconds; bobs follow each other while it speaks.
    float bob = 0.18f;
    float duration = 0.45f;

    void Update() override;
    void OnDestroy() override { bob_.Kill(); }

private:
    OwnedTween bob_;
};
