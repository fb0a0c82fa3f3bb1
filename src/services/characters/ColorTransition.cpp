/*
 * Enabling starts one routine that waits, gathers the renderers and repaints them once a frame,
 * overwriting their whole colour, alpha included.
 */
#include "services/characters/ColorTransition.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteRenderer.h"
#include "services/effects/FrameTime.h"

void ColorTransition::OnEnable() { StartRoutine(Transition()); }

engine::Routine ColorTransition::Transition() {
    // No delay means no wait: the first blended colour shows in the frame of enabling.
    if (delay > 0) co_await engine::Wait::Seconds(delay);
    // Gathered after the delay, so children activated during the wait take part and later ones do
    // not. The references let paint skip renderers destroyed during the blend.
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
    for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
        renderers.emplace_back(r);
    auto paint = [&](engine::Color c) {
        for (auto& r : renderers)
            if (r) r->SetColor(c);
    };
    if (duration > 0) {
        const float speed = 1 / duration;
        FrameTime frame;
        float d = 0;
        do {
            paint(engine::Color::Lerp(startColor, endColor, engine::math::Clamp01(d)));
            d += frame.Delta() * speed;
            co_await engine::Wait::EndOfFrame();
        } while (d <= 1);
    }
    // The loop ends once d passes 1, usually without having painted exactly that point, so the end
    // colour is set here. A duration of 0 comes straight here and avoids the division.
    paint(endColor);
}
