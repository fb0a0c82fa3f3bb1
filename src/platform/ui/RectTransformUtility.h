#pragma once
// Geometry of UI rectangles: world corners, screen points to and from a rectangle's plane, and
// sizing a rectangle whatever its anchors. A null camera means the main camera (or the default
// view when there is none, see ScreenView.h).
#include "platform/core/Math.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // The rectangle's corners in world units: bottom left, bottom right, top right, top left.
    static void GetWorldCorners(const RectTransform& rect, Vector3 corners[4]);
    // Where the ray through a screen point meets the rectangle's plane, in world units and in the
    // rectangle's local units (relative to its pivot). False when the plane is edge-on to the
    // view or the rectangle is scaled to nothing.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                                   Vector3& world);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                                   Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera);
    // Screen pixels (origin bottom left) of a world point.
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
    // The smallest screen rectangle (pixels) around the rectangle as seen.
    static Rect GetScreenRect(const RectTransform& rect, const Camera* camera);

    // Sets the width (axis 0) or height (axis 1) in local units, keeping the anchors.
    static void SetSizeWithCurrentAnchors(RectTransform& rect, int axis, float size);
    // Anchors the rectangle to its parent's left (axis 0) or top (axis 1) edge, inset from it by
    // inset and sized size along that axis (what layout groups do to their children).
    static void SetInsetAndSizeFromParentEdge(RectTransform& rect, int axis, float inset, float size);
};

}  // namespace engine
