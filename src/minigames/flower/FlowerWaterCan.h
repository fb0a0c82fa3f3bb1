#pragma once
// FlowerWaterCan: the garden's watering can. It slides into view when the first seed is planted,
// tilts with its distance to the left of x = 6 while dragged, and pours its stream only when
// tilted far enough; released, it flies back to where it was picked up.
#include <optional>

#include "input/Draggable.h"
#include "input/OwnedTween.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/tween/Ease.h"

class FlowerWaterCan : public Draggable<FlowerWaterCan> {
public:
    // Right of this world x the can stands upright.
    static constexpr float kUprightX = 6;
    // Tilt (0..1) at which water starts, and below which it stops again.
    static constexpr float kStartPouring = 0.4f, kStopPouring = 0.35f;

    engine::Ref<engine::Transform> sourceNode;
    engine::Ease easeType = engine::Ease::Linear;
    float showDuration = 1;
    engine::Ref<engine::ParticleSystem> effect;
    // Emission rate from a just-pouring to a fully tilted can.
    engine::Vector2 emmisionRateRange{1, 1};
    // Degrees of a fully tilted can.
    float maxAngle = 35;
    engine::Ref<engine::AudioSource> audioPickup;
    engine::Ref<engine::AudioSource> audioWatering;
    // The hidden home, remembered at the first show (local position).
    std::optional<engine::Vector3> startPosition;

    bool isShown() const { return isShown_; }
    bool isPouring() const { return isPouring_; }

    // Slides to sourceNode; false (and nothing happens) when already shown.
    bool Show();
    // Stops the water and sends the can home.
    void Hide();
    void ToggleEffect(bool play);
    // The tilt (0..1) of a can at world x.
    static float TiltAt(float worldX);

    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    FlowerWaterCan* GetObject() override { return this; }
    bool Select() override;
    bool Refresh() override;
    bool Drop() override;

private:
    bool isShown_ = false;
    bool isPouring_ = false;
    OwnedTween showTween_;
};
