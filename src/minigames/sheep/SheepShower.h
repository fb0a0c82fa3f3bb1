#pragma once
// SheepShower: the shower over the sheep. A tap lowers it and, after the chain's clink, starts
// the water; another tap (or the end of one play of the water sound) stops the water and pulls
// the shower back up. Whether it runs is judged by its first water effect.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"

class SheepShower : public engine::Component {
public:
    // Raised with true when switched on, false when switched off.
    static inline engine::Event<bool> OnStateChange;

    std::vector<engine::Ref<engine::ParticleSystem>> waterEffects;
    // Anchored height when off; on is 0.
    float inactivePositionY = 5;
    float moveDuration = 1;
    engine::Ease moveEaseType = engine::Ease::OutBack;
    engine::Ref<engine::AudioSource> audioChain;
    engine::Ref<engine::AudioSource> audioWater;

    bool isOn() const { return isOn_; }
    bool isMoving() const { return isMoving_; }
    bool IsWaterRunning() const;

    void Update() override;
    void Toggle(bool forcedOff);
    void DumpState(nlohmann::json& out) const override;

private:
    engine::Routine WaterRoutine();
    bool isOn_ = false;
    bool isMoving_ = false;
};
