#pragma once
// SheepInventorySwitch: the spinning barber-pole button that pages through the trays. A tap
// slides the page on screen out to one side and the next page in from the other, and spins the
// pole by flipping between its two drawings. Taps within one play of its sound are ignored.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"

class SheepInventorySwitch : public engine::Component {
public:
    // Raised on every page change.
    static inline engine::Event<> OnSwitch;

    std::vector<engine::Ref<engine::RectTransform>> groups;
    engine::Ref<engine::GameObject> visuals1, visuals2;
    int visualSwitchs = 8;
    float visualsSwitchTime = 0.1f;
    float outsideDistance = 100;
    engine::Ease easeType = engine::Ease::OutCubic;
    engine::Vector3 showPosition, startPosition, endPosition;
    int activeGroup = 0;
    float lastNextTime = 0;
    float minSwitchTime = 1;
    engine::Ref<engine::AudioSource> audioSource;

    void Awake() override;
    void Update() override;
    void ShowNext();
    void DumpState(nlohmann::json& out) const override;

private:
    engine::Routine SpinRoutine();
};
