/*
 * Maps between a flat UI rectangle in the world and pixels on the screen, and sizes rectangles
 * against their parent. For screen queries a pixel becomes a ray, the ray is cut with the
 * rectangle's plane, and the world hit is resolved into local x and y, which the containment test
 * compares with the rectangle's own edges. The opposite direction projects world points. When the
 * plane step fails the chain stops there and the output argument is left unwritten.
 */
#include "platform/ui/RectTransformUtility.h"

#include <cmath>

#include "platform/core/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenView.h"

namespace engine {

namespace {

ScreenView ViewOf(const Camera* camera) { return ScreenView::Of(camera ? camera : Camera::main()); }

// Solves world - origin = lx * ax + ly * ay for the rectangle's local x and y. Working in the
// plane keeps this sound when a UI object has no depth scale (its 3D matrix is singular).
bool WorldToLocal2D(const Matrix4x4& m, Vector3 world, Vector2& local) {
    Vector3 ax{m.m[0], m.m[1], m.m[2]}, ay{m.m[4], m.m[5], m.m[6]};
    Vector3 d = world - m.GetPosition();
    // Dotting both sides with ax and with ay gives two equations, solved by Cramer's rule. With ax
    // = (2, 0, 0), ay = (0, 3, 0) and d = (4, 6, 0), det is 36, b1 is 8 and b2 is 18, so local is
    // (2, 2). det nears zero when an axis has no length or the two are parallel.
    float a11 = Vector3::Dot(ax, ax), a12 = Vector3::Dot(ax, ay), a22 = Vector3::Dot(ay, ay);
    float det = a11 * a22 - a12 * a12;
    if (det < 1e-20f) return false;
    float b1 = Vector3::Dot(d, ax), b2 = Vector3::Dot(d, ay);
    local = {(b1 * a22 - b2 * a12) / det, (a11 * b2 - a12 * b1) / det};
    return true;
}

}  // namespace

void RectTransformUtility::GetWorldCorners(const RectTransform& rect, Vector3 corners[4]) {
    Rect r = rect.rect();
    const Matrix4x4& m = rect.localToWorldMatrix();
    corners[0] = m.MultiplyPoint({r.x, r.y, 0});
    corners[1] = m.MultiplyPoint({r.x + r.width, r.y, 0});
    corners[2] = m.MultiplyPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = m.MultiplyPoint({r.x, r.y + r.height, 0});
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const Camera* camera, Vector3& world) {
    ScreenView view = ViewOf(camera);
    const Matrix4x4& m = rect.localToWorldMatrix();
    // The normal comes from the x and y axes alone, so a zero depth scale does not matter here.
    Vector3 normal = Vector3::Cross({m.m[0], m.m[1], m.m[2]}, {m.m[4], m.m[5], m.m[6]});
    if (normal.sqrMagnitude() < 1e-20f) return false;
    Vector3 origin = view.ScreenToWorld(screen, 0);
    Vector3 direction = view.forward();
    float facing = Vector3::Dot(direction, normal);
    // Compared with the normal's length, so the limit is on the angle and not on the rectangle's
    // scale. Beyond it the division below would blow up.
    if (std::abs(facing) < 1e-6f * normal.magnitude()) return false;
    // t can be negative: a plane behind the view's position still yields a point.
    float t = Vector3::Dot(m.GetPosition() - origin, normal) / facing;
    world = origin + direction * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const Camera* camera, Vector2& local) {
    Vector3 world;
    return ScreenPointToWorldPointInRectangle(rect, screen, camera, world) &&
           WorldToLocal2D(rect.localToWorldMatrix(), world, local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
    Rect r = rect.rect();
    // Edges count as inside on all four sides, so a point on a shared edge hits both neighbours'
    // topmost one rather than neither.
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    Vector3 s = ViewOf(camera).WorldToScreen(world);
    return {s.x, s.y};
}

Rect RectTransformUtility::GetScreenRect(const RectTransform& rect, const Camera* camera) {
    ScreenView view = ViewOf(camera);
    Vector3 corners[4];
    GetWorldCorners(rect, corners);
    // All four corners are needed, since a rotation can make any of them the outermost.
    Vector3 first = view.WorldToScreen(corners[0]);
    Vector2 lo{first.x, first.y}, hi = lo;
    for (int i = 1; i < 4; ++i) {
        Vector3 s = view.WorldToScreen(corners[i]);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return Rect::MinMax(lo, hi);
}

// A side is the anchors' share of the parent plus sizeDelta, so that share is subtracted. With a
// parent 400 wide, anchors at 0.25 and 0.75 and size 150, delta.x becomes 150 - 200 = -50.
void RectTransformUtility::SetSizeWithCurrentAnchors(RectTransform& rect, int axis, float size) {
    Vector2 parent = rect.ParentSize();
    Vector2 delta = rect.sizeDelta();
    if (axis == 0) delta.x = size - parent.x * (rect.anchorMax().x - rect.anchorMin().x);
    else delta.y = size - parent.y * (rect.anchorMax().y - rect.anchorMin().y);
    if (!(delta == rect.sizeDelta())) rect.SetSizeDelta(delta);
}

// With both anchors on one edge, sizeDelta is the size itself and the position places the pivot.
// For inset 10, size 40 and pivot 0.5 that is 30 from the left, or -30 from the top because y
// grows upward. The other axis keeps its values.
void RectTransformUtility::SetInsetAndSizeFromParentEdge(RectTransform& rect, int axis, float inset, float size) {
    Vector2 lo = rect.anchorMin(), hi = rect.anchorMax(), delta = rect.sizeDelta();
    Vector2 pos = rect.anchoredPosition();
    Vector2 pivot = rect.pivot();
    if (axis == 0) {
        lo.x = hi.x = 0;  // left edge
        delta.x = size;
        pos.x = inset + size * pivot.x;
    } else {
        lo.y = hi.y = 1;  // top edge
        delta.y = size;
        pos.y = -inset - size * (1 - pivot.y);
    }
    // Only real changes, so a settled layout leaves the world matrices cached.
    if (!(lo == rect.anchorMin()) || !(hi == rect.anchorMax())) rect.SetAnchors(lo, hi);
    if (!(delta == rect.sizeDelta())) rect.SetSizeDelta(delta);
    if (!(pos == rect.anchoredPosition())) rect.SetAnchoredPosition(pos);
}

}  // namespace engine
