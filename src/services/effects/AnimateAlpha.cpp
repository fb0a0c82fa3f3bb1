/*
 * Play gathers the active sprite renderers and hands them to a routine that moves their alpha
 * along a straight line, one step per frame.
 */
#include "services/effects/AnimateAlpha.h"

#include "platform/core/GameObject.h"
#include "services/effects/FrameTime.h"

void AnimateAlpha::Play(float duration, engine::Vector2 alphaRange) {
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
    for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
        renderers.emplace_back(r);
    StopRoutine(running_);
    running_ = StartRoutine(Fade(std::move(renderers), duration, alphaRange));
}

engine::Routine AnimateAlpha::Fade(std::vector<engine::Ref<engine::SpriteRenderer>> renderers, float duration,
                                   engine::Vector2 range) {
    FrameTime frame;
    float d = 0;
    while (true) {
        // No duration: straight to the end value.
        d = duration > 0 ? d + frame.Delta() / duration : 1.0f;
        // Fading from 1 to 0 over 2 seconds, d is 0.25 after half a second and alpha is 0.75. The
        // clamp keeps a long last frame from overshooting.
        const float alpha = range.x + (range.y - range.x) * engine::math::Clamp01(d);
        for (auto& r : renderers)
            if (r) {
                // Read anew each frame, so a tint changed by other code during the fade survives.
                engine::Color c = r->color();
                c.a = alpha;
                r->SetColor(c);
            }
        // Tested after painting, so the end value is applied before the routine finishes.
        if (d >= 1) co_return;
        co_await engine::Wait::EndOfFrame();
    }
}
