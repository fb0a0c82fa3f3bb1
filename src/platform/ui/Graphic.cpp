/*
 * Holds the colour, alpha, fade and hit-test behaviour shared by drawable UI components. Update
 * advances a running fade and writes the result to the graphic's own alpha, which drawnAlpha
 * multiplies with the colour's alpha and that of the canvas groups.
 */
#include "platform/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransformUtility.h"

namespace engine {

void Graphic::SetAlpha(float alpha) {
    alpha_ = math::Clamp01(alpha);
    // Without this, a running fade would overwrite the new value at the next Update.
    fade_.running = false;
}

void Graphic::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    target = math::Clamp01(target);
    if (duration <= 0) {
        SetAlpha(target);
        return;
    }
    // Starts from the current alpha, so replacing a half-finished fade causes no jump.
    fade_ = {alpha_, target, duration, 0, ignoreTimeScale, true};
}

void Graphic::Update() {
    if (!fade_.running) return;
    fade_.elapsed += fade_.realtime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Fading from 1 to 0 over 2 seconds, 0.5 seconds gives t = 0.25 and an alpha of 0.75. The
    // clamp stops a long frame from overshooting the target.
    float t = math::Clamp01(fade_.elapsed / fade_.duration);
    alpha_ = math::Lerp(fade_.from, fade_.to, t);
    if (t >= 1) fade_.running = false;
}

float Graphic::drawnAlpha() const { return color_.a * alpha_ * CanvasGroup::AlphaAt(gameObject()); }

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    // Keeps climbing after a match, so the last canvas found is the outermost.
    for (const GameObject* at = gameObject(); at; at = at->parent())
        if (Canvas* c = at->GetComponent<Canvas>()) found = c;
    return found;
}

bool Graphic::Raycast(Vector2 screen, const Camera* camera) const {
    const RectTransform* rect = rectTransform();
    return rect && RectTransformUtility::RectangleContainsScreenPoint(*rect, screen, camera);
}

bool Graphic::GetNamedProperty(std::string_view name, PropertyValue& out) const {
    if (name != "color") return false;
    out = color_;
    return true;
}

bool Graphic::SetNamedProperty(std::string_view name, const PropertyValue& value) {
    if (name != "color" || !std::holds_alternative<Color>(value)) return false;
    color_ = std::get<Color>(value);
    return true;
}

void Graphic::DumpState(nlohmann::json& out) const {
    out["color"] = {color_.r, color_.g, color_.b, color_.a};
    out["alpha"] = drawnAlpha();
}

}  // namespace engine
