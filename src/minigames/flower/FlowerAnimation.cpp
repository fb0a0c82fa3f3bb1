/*
 * Hides flower parts and grows them again, at a speed set by the shared time scale. Begin must run
 * before Play, since it hides the sprites and fills in renderers that were not assigned. The
 * stem's Play hands its reveal to SpriteAppear, while the scale version starts one Grow routine
 * per sprite and waits until a shared counter shows that all have ended.
 */
#include "minigames/flower/FlowerAnimation.h"

#include <algorithm>
#include <stdexcept>

#include "minigames/flower/Flower.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "services/effects/SpriteAppear.h"
#include "utilities/Binder.h"

using namespace engine;
using Pelkin::Core::Binder;

namespace {

// Gives null for an unbound type, so each caller can choose its own fallback.
template <class T>
T* Registered() {
    return Binder::IsBound(typeid(T)) ? Binder::GetInstance<T>() : nullptr;
}

}  // namespace

void FlowerAnimationAppear::Begin() {
    if (!renderer) renderer = GetComponent<SpriteRenderer>();
    if (renderer) renderer->SetEnabled(false);
}

Routine FlowerAnimationAppear::Play(Ref<Flower> flower) {
    if (!renderer) co_return;
    const float h = 2 * renderer->bounds().extents.y;
    renderer->SetEnabled(true);
    const SpriteAppear* appear = Registered<SpriteAppear>();
    const FlowerAnimationModel* model = Registered<FlowerAnimationModel>();
    // Without the garden's registry the stem simply shows at once.
    if (!appear || !model || model->stemGrowSpeed <= 0 || h <= 0) co_return;
    // The duration follows from the height: 5 units at speed 10 take 0.5 s. The time scale goes in
    // as a function, so that its current value can be read while the stem grows.
    co_await appear->Play(renderer.get(), h / model->stemGrowSpeed, h, model->stemEaseType,
                          [] { return FlowerAnimation::timeScale(); });
    (void)flower;
}

FlowerAnimationModel::ScaleValues FlowerAnimationModel::GetScaleValues(int type) const {
    switch (static_cast<FlowerAnimationScale::EType>(type)) {
        case FlowerAnimationScale::EType::Center:
            // The centre has no delay setting; with 0 all its sprites start together.
            return {centerEaseType, centerDuration, 0};
        case FlowerAnimationScale::EType::Petal:
            return {petalEaseType, petalDuration, petalDelay};
        case FlowerAnimationScale::EType::Leaf:
            return {leafEaseType, leafDuration, leafDelay};
        case FlowerAnimationScale::EType::Stamen:
            return {stamenEaseType, stamenDuration, stamenDelay};
    }
    // The cast accepts any number, so a value outside the enumeration passes the switch and ends
    // here.
    throw std::invalid_argument("Unknown type: " + std::to_string(type));
}

void FlowerAnimationScale::Begin() {
    if (renderers.empty())
        for (SpriteRenderer* r : gameObject()->GetComponentsInChildren<SpriteRenderer>(true)) renderers.emplace_back(r);
    for (auto& r : renderers)
        if (r) r->SetEnabled(false);
}

Routine FlowerAnimationScale::Play(Ref<Flower> flower) {
    const FlowerAnimationModel* model = Registered<FlowerAnimationModel>();
    // Supplies the default durations and curves when no model is registered.
    const FlowerAnimationModel fallback;
    const FlowerAnimationModel::ScaleValues values = (model ? *model : fallback).GetScaleValues(static_cast<int>(type));
    auto progress = std::make_shared<Progress>();
    int started = 0;
    Component* owner = flower ? static_cast<Component*>(flower.get()) : this;
    for (size_t i = 0; i < renderers.size(); ++i) {
        // Starts are staggered by index: with a delay of 0.05 the third sprite begins at 0.1 s
        // and, at a duration of 0.25 and full speed, is grown at about 0.35 s.
        owner->StartRoutine(Grow(this, renderers[i], static_cast<float>(i) * values.delay, values.duration, values.ease, progress));
        ++started;
    }
    // Named first: GCC 12 destroys a lambda written inside the co_await twice (its shared_ptr too).
    auto allGrown = [progress, started] { return progress->done >= started; };
    // With an empty list zero is already enough, so the wait doesn't block and OnDone is still
    // raised.
    co_await Wait::Until(allGrown);
    OnDone.Raise(this);
}

Routine FlowerAnimationScale::Grow(Ref<FlowerAnimationScale> self, Ref<SpriteRenderer> renderer, float delay, float duration,
                                   Ease ease, std::shared_ptr<Progress> progress) {
    if (renderer) {
        // Scaled to zero before it is enabled, so the sprite doesn't flash at full size or show
        // during its delay.
        renderer->transform()->SetLocalScale({0, 0, 0});
        renderer->SetEnabled(true);
    }
    // The gaps between sprites pass in game time, whatever the growth speed.
    if (delay > 0) co_await Wait::Seconds(delay);
    float elapsed = 0;
    while (true) {
        co_await Wait::EndOfFrame();
        // A sprite that is gone leaves the loop but is still counted below; otherwise Play would
        // wait for it forever.
        if (!renderer) break;
        // Tested before the step, so the full size stays for a frame before the sprite counts as
        // done. With duration 0.25, frames of 0.1 s and a linear curve, k runs 0.4, 0.8, 1 and the
        // fourth pass ends.
        if (elapsed >= duration) break;
        elapsed += Time::deltaTime() * FlowerAnimation::timeScale();
        // The outer clamp cuts off curves that overshoot, and a duration of zero gives full size
        // without dividing.
        const float k = duration > 0 ? std::clamp(EvaluateEase(ease, std::min(elapsed / duration, 1.0f)), 0.0f, 1.0f) : 1.0f;
        renderer->transform()->SetLocalScale({k, k, k});
    }
    ++progress->done;
    if (self) OnSubDone.Raise(self.get());
}
