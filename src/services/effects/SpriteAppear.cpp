/*
 * Animates the cut-off height of a material lent to a sprite renderer for the length of a routine.
 */
#include "services/effects/SpriteAppear.h"

#include "platform/core/Time.h"

namespace {

// Takes everything by value and uses no SpriteAppear member, so the routine can outlive the object
// whose Play started it.
engine::Routine Appear(std::shared_ptr<engine::Material> material, int cutoffId, engine::Ref<engine::SpriteRenderer> renderer,
                       float duration, float height, engine::Ease ease, std::function<float()> onDeltaTimeScale) {
    if (!renderer || !material) co_return;
    std::shared_ptr<engine::Material> own = renderer->sharedMaterial();
    renderer->SetSharedMaterial(material);
    material->DisableKeyword("INVERSE");
    float elapsed = 0;
    while (true) {
        const float scale = onDeltaTimeScale ? onDeltaTimeScale() : 1.0f;
        // A zero duration shows the whole height at once.
        const float t = duration > 0 ? elapsed / duration : 1.0f;
        material->SetFloat(cutoffId, height * engine::EvaluateEase(ease, t));
        co_await engine::Wait::EndOfFrame();
        if (!renderer) co_return;
        // Tested after the wait, so the last height gets its frame before the material is swapped
        // back. With a duration of 1 and steps of 0.5, t runs 0, 0.5, 1 and then the loop ends.
        if (elapsed >= duration) break;
        elapsed += engine::Time::deltaTime() * scale;
    }
    renderer->SetSharedMaterial(own);
}

}  // namespace

SpriteAppear::SpriteAppear(std::shared_ptr<engine::Material> material_)
    : material(std::move(material_)), cutoffPropertyHash(engine::Material::PropertyToID("_CutoffHeight")) {}

engine::Routine SpriteAppear::Play(engine::SpriteRenderer* renderer, float duration, float height, engine::Ease easeType,
                                   std::function<float()> onDeltaTimeScale) const {
    return Appear(material, cutoffPropertyHash, renderer, duration, height, easeType, std::move(onDeltaTimeScale));
}
