#pragma once
// Graphic: something a canvas draws at its RectTransform (Image, TextLabel). It has a colour
// (named property "color"), its own alpha multiplier for cross-fades, and takes pointer events
// where it is drawn when raycastTarget is on. Graphics draw only under a Canvas, in hierarchy
// order (later ones on top).
#include "platform/core/Component.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;
class RenderContext;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    // The renderer's own alpha, multiplied with the colour's and the canvas groups'; 1 unless set
    // or cross-faded.
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    // Fades that alpha to target over duration seconds of game time (or real time). A duration of
    // 0 sets it at once; a new fade replaces a running one.
    void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale);

    // Alpha as drawn: colour alpha x own alpha x the canvas groups above.
    float drawnAlpha() const;
    // Own RectTransform; null when the object was not made with GameObject::CreateUI.
    RectTransform* rectTransform() const;
    // The canvas that draws this graphic (the outermost one above it), or null.
    Canvas* canvas() const;

    // Whether the graphic is drawn under screen point, seen through camera (null: the main camera).
    virtual bool Raycast(Vector2 screen, const Camera* camera) const;
    // Draws the graphic at its rectangle; groupAlpha is the canvas groups' product.
    virtual void Draw(RenderContext& context, float groupAlpha) = 0;

    bool GetNamedProperty(std::string_view name, PropertyValue& out) const override;
    bool SetNamedProperty(std::string_view name, const PropertyValue& value) override;
    void DumpState(nlohmann::json& out) const override;
    void Update() override;

protected:
    Color color_ = Color::white();

private:
    bool raycastTarget_ = true;
    float alpha_ = 1;
    struct Fade {
        float from = 1, to = 1, duration = 0, elapsed = 0;
        bool realtime = false, running = false;
    } fade_;
};

}  // namespace engine
