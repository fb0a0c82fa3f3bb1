#pragma once
// UI on the render fixture: a 1024 x 768 offscreen target and a main camera showing the design
// screen. The canvas (match Expand) is then 2048 x 1536 units at half a pixel per unit, its
// centre at pixel (512, 384).
#include <string>

#include "platform/core/RectTransform.h"
#include "platform/render/RenderFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace hayloft::test {

class UiTest : public RenderTest {
protected:
    engine::Canvas* MakeCanvas(const std::string& name = "Canvas") {
        return engine::GameObject::CreateUI(name)->AddComponent<engine::Canvas>();
    }

    // A UI object under parent placed by anchors, pivot, anchored position and size delta.
    static engine::RectTransform* MakeRect(const std::string& name, engine::Component* parent, engine::Vector2 anchorMin,
                                           engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                                           engine::Vector2 size) {
        auto* go = engine::GameObject::CreateUI(name, parent->gameObject());
        auto* rect = static_cast<engine::RectTransform*>(go->transform());
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetPivot(pivot);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return rect;
    }

    // A plain colour image centred at position (canvas units from the centre).
    static engine::Image* MakePanel(const std::string& name, engine::Component* parent, engine::Vector2 position,
                                    engine::Vector2 size, engine::Color color) {
        auto* rect = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        auto* image = rect->gameObject()->AddComponent<engine::Image>();
        image->SetColor(color);
        return image;
    }

    // Canvas units from the centre to screen pixels on this target.
    static engine::Vector2 CanvasToScreen(engine::Vector2 p) { return {512 + p.x * 0.5f, 384 + p.y * 0.5f}; }
};

}  // namespace hayloft::test
