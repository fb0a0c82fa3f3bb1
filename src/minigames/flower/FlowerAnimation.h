#pragma once
// The growth animations of a garden flower. FlowerAnimation is the base: Begin hides its part,
// Play grows it. All of them run at one process-wide time scale that the garden raises while the
// child waters and lowers when the child stops. FlowerAnimationAppear reveals a sprite from its
// foot up (the stem); FlowerAnimationScale pops sprites in by scale, one after another.
//
// Both find their shared settings (FlowerAnimationModel) and the stem effect (SpriteAppear) in
// the per-type registry, where the garden's controller puts them.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"
#include "utilities/EnumEx.h"

class Flower;

class FlowerAnimation : public engine::Component {
public:
    // Shared by every flower animation, 0..1; 0 before the first growth.
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float value) { timeScale_ = value; }
    // Back to full speed.
    static void Reset() { timeScale_ = 1; }

    // Hides the part before growth.
    virtual void Begin() = 0;
    // Grows the part; ends when it is done. Started on the flower, which owns the routine.
    virtual engine::Routine Play(engine::Ref<Flower> flower) = 0;

private:
    static inline float timeScale_ = 0;
};

class FlowerAnimationAppear : public FlowerAnimation {
public:
    // Defaults to the renderer on the part's own object.
    engine::Ref<engine::SpriteRenderer> renderer;

    void Begin() override;
    engine::Routine Play(engine::Ref<Flower> flower) override;
};

// Shared durations and curves of the growth animations (seconds; the stem in units per second).
struct FlowerAnimationModel {
    engine::Ease stemEaseType = engine::Ease::Linear;
    float stemGrowSpeed = 10;
    engine::Ease centerEaseType = engine::Ease::Linear;
    float centerDuration = 0.5f;
    engine::Ease petalEaseType = engine::Ease::Linear;
    float petalDuration = 0.25f, petalDelay = 0.05f;
    engine::Ease leafEaseType = engine::Ease::Linear;
    float leafDuration = 0.25f, leafDelay = 0.05f;
    engine::Ease stamenEaseType = engine::Ease::Linear;
    float stamenDuration = 0.25f, stamenDelay = 0.05f;

    struct ScaleValues {
        engine::Ease ease;
        float duration, delay;
    };
    // Throws std::invalid_argument "Unknown type: " + the name for a value outside the enumeration.
    ScaleValues GetScaleValues(int type) const;
};

class FlowerAnimationScale : public FlowerAnimation {
public:
    enum class EType { Center = 0, Petal = 1, Leaf = 2, Stamen = 3 };
    friend constexpr auto EnumNames(EType) {
        return std::array{EnumName<EType>{"Center", EType::Center}, EnumName<EType>{"Petal", EType::Petal},
                          EnumName<EType>{"Leaf", EType::Leaf}, EnumName<EType>{"Stamen", EType::Stamen}};
    }

    // Each time one sprite of a part has finished appearing, and when all have.
    static inline engine::Event<FlowerAnimationScale*> OnSubDone;
    static inline engine::Event<FlowerAnimationScale*> OnDone;

    EType type = EType::Petal;
    // Defaults to every sprite renderer under the part.
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;

    void Begin() override;
    engine::Routine Play(engine::Ref<Flower> flower) override;

private:
    struct Progress {
        int done = 0;
    };
    engine::Routine Grow(engine::Ref<FlowerAnimationScale> self, engine::Ref<engine::SpriteRenderer> renderer, float delay,
                         float duration, engine::Ease ease, std::shared_ptr<Progress> progress);
};
