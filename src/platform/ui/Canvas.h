#pragma once
// Canvas: the root of a UI tree, on an object made with GameObject::CreateUI. Each frame it puts
// its RectTransform on a plane in front of the main camera (planeDistance ahead, turned with the
// camera) and scales it so the canvas fills the screen: UI objects are world objects, and a 2D
// collider on one is hit by physics point tests exactly where it is drawn.
//
// Size (the match rule): the canvas is laid out in canvas units for referenceResolution (2048 x
// 1536). With EMatch::Expand (default) the whole reference area stays on screen: on screens
// wider than 4 : 3 the height is 1536 units and the width grows; on narrower or portrait screens
// the width is 2048 and the height grows. EMatch::Height keeps the height at the reference height
// and EMatch::Width the width. On screens at least as wide as 4 : 3 a canvas unit is then one
// design pixel: 0.01 world units while the main camera shows the design height (orthographic
// size 7.68).
//
// Drawing: the canvas draws its subtree in hierarchy order (parents first, later siblings on
// top) at its sorting layer and order among the world's renderers, after renderers of the same
// layer and order. A Canvas below another canvas is part of the outer one and does nothing itself.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderContext.h"

namespace engine {

class Camera;
class Graphic;

class Canvas : public Component, public RenderDrawer {
public:
    enum class EMatch { Expand = 0, Height = 1, Width = 2 };
    static constexpr std::array<std::string_view, 3> kMatchNames = {"Expand", "Height", "Width"};

    Canvas();
    Canvas(const Canvas& other);
    ~Canvas() override;

    std::string sortingLayerName() const;
    // An unknown name logs "Unknown sorting layer: NAME" and keeps the current layer.
    void SetSortingLayerName(std::string_view name);
    int sortingLayerID() const { return sortingLayerID_; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    // Sizes of 1 or less on an axis are raised to 1.
    void SetReferenceResolution(Vector2 size);
    EMatch match() const { return match_; }
    void SetMatch(EMatch match) { match_ = match; }
    // World units in front of the camera; default 10 (the plane z = 0 for a camera at z = -10).
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance) { planeDistance_ = distance; }

    // As of the last update: screen pixels per canvas unit and the canvas size in canvas units.
    float scaleFactor() const { return scaleFactor_; }
    Vector2 size() const { return size_; }
    // True unless another Canvas sits above this one.
    bool isRootCanvas() const;

    // Places the root in front of the main camera for the current screen and lays out the
    // subtree (content size fitters, layout groups). The event system runs it for every canvas at
    // the start of each frame and the canvas again before it draws; call it after changing a
    // layout to read the results at once.
    void UpdateCanvas();
    static void ForceUpdateCanvases();
    // Enabled canvases of active objects, in the order they were enabled.
    static const std::vector<Canvas*>& allCanvases();

    // The topmost graphic under screen point that takes pointer events (raycast target, enabled,
    // not under a group that lets touches through, inside every mask above it); null when none.
    Graphic* Raycast(Vector2 screen, const Camera* camera) const;

    std::optional<SortKey> sortKey() const override;
    void Draw(RenderContext& context) override;

    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;

private:
    int sortingLayerID_;  // "UI" unless set
    int sortingOrder_ = 0;
    Vector2 referenceResolution_{2048, 1536};
    EMatch match_ = EMatch::Expand;
    float planeDistance_ = 10;
    float scaleFactor_ = 1;
    Vector2 size_{2048, 1536};
    bool listed_ = false;
};

}  // namespace engine
