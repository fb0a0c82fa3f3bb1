#pragma once
// RectTransform: a UI element's rectangle, placed by anchors in its parent's rectangle. The UI
// canvas resolves it to a world placement; until then it behaves like a plain Transform.
#include "platform/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const { return {anchoredPosition_.x, anchoredPosition_.y}; }
    Vector3 anchoredPosition3D() const { return anchoredPosition_; }

    void SetAnchorMin(Vector2 v) { anchorMin_ = v; Changed(); }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; Changed(); }
    void SetAnchors(Vector2 lo, Vector2 hi) { anchorMin_ = lo; anchorMax_ = hi; Changed(); }
    void SetPivot(Vector2 v) { pivot_ = v; Changed(); }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; Changed(); }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = {v.x, v.y, anchoredPosition_.z}; Changed(); }
    void SetAnchoredPosition3D(Vector3 v) { anchoredPosition_ = v; Changed(); }

    // The rectangle in local units, relative to the pivot.
    Rect rect() const;
    // Size of the parent's rectangle; the canvas root reports the reference resolution.
    Vector2 ParentSize() const;
    // Set by the canvas on its root element.
    void SetRootSize(Vector2 size) { rootSize_ = size; isRoot_ = true; Changed(); }
    bool isRoot() const { return isRoot_; }

    // Moving a rect by its local position moves its anchored position by the same amount.
    void SetLocalPosition(Vector3 p) override;

protected:
    void ResolveLocal() const override;

private:
    void Changed() { MarkDirty(); }
    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector3 anchoredPosition_;
    Vector2 rootSize_;
    bool isRoot_ = false;
};

}  // namespace engine
