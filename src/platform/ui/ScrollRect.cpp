/*
 * Moves a content rectangle behind a viewport, from pointer drags and from motion worked out once
 * a frame. Positions are compared as boxes in the viewport's local units: ViewBounds and
 * ContentBounds measure them, and CalculateOffset says how far a planned move would have to be
 * corrected to leave no gap at an edge. OnBeginDrag records where pointer and content started, and
 * OnDrag places the content from that record. LateUpdate then glides or springs the content,
 * estimates the velocity during a drag, and raises the change event after comparing with the
 * previous frame's state.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransformUtility.h"

namespace engine {

namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far content dragged past an edge by overStretching shows: less and less as it goes on.
float RubberDelta(float overStretching, float viewSize) {
    // Also keeps the division below from meeting a zero size.
    if (viewSize <= 0) return 0;
    // The result nears viewSize but does not reach it, and keeps the sign of overStretching. With
    // a view of 100, a pull of 20 shows as about 9.9 and a pull of 100 as about 35.5.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

bool SameBox(Vector2 aMin, Vector2 aMax, Vector2 bMin, Vector2 bMax) { return aMin == bMin && aMax == bMax; }

}  // namespace

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    // Null when the own transform is not a RectTransform, so callers check the result.
    return dynamic_cast<RectTransform*>(transform());
}

ScrollRect::Box ScrollRect::ViewBounds() const {
    RectTransform* view = viewport();
    if (!view) return {};
    Rect r = view->rect();
    return {r.min(), r.max()};
}

ScrollRect::Box ScrollRect::ContentBounds() const {
    RectTransform* view = viewport();
    RectTransform* content = content_.get();
    if (!view || !content) return {};
    Vector3 corners[4];
    // The corners go through world space into the viewport's space, so the content's own scale and
    // rotation are part of the measured box.
    RectTransformUtility::GetWorldCorners(*content, corners);
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector3& c : corners) {
        Vector3 p = view->InverseTransformPoint(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Content smaller than the view counts as view-sized, placed by its pivot, so it rests
    // where its pivot says instead of rattling between the edges.
    Box view2 = ViewBounds();
    Vector2 pivot = content->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = At(view2.size(), axis) - (At(hi, axis) - At(lo, axis));
        if (excess <= 0) continue;
        float p = axis == 0 ? pivot.x : pivot.y;
        // Example: view 0 to 100, content 50 to 80 with pivot 1 on this axis. The excess is 70, lo
        // drops to -20 and hi stays 80, so the padded box is as large as the view.
        At(lo, axis) -= excess * p;
        At(hi, axis) += excess * (1 - p);
    }
    return {lo, hi};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == EMovement::Unrestricted || !content_) return offset;
    Box view = ViewBounds(), content = ContentBounds();
    const bool axes[2] = {horizontal_, vertical_};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        // The bounds are tested as if the content had already moved by delta. With a view of 0 to
        // 100 and content of 0 to 300, a delta of 20 across gives lo 20 and an offset of -20; a
        // delta of -220 gives hi 80 and an offset of 20.
        float lo = At(content.min, axis) + At(delta, axis), hi = At(content.max, axis) + At(delta, axis);
        float toMin = At(view.min, axis) - lo, toMax = At(view.max, axis) - hi;
        // Across, the left edge wins; up and down, the top edge (lists read from the top).
        if (axis == 0) {
            if (toMin < -0.001f) At(offset, axis) = toMin;
            else if (toMax > 0.001f) At(offset, axis) = toMax;
        } else {
            if (toMax > 0.001f) At(offset, axis) = toMax;
            else if (toMin < -0.001f) At(offset, axis) = toMin;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* content = content_.get();
    if (!content) return;
    Vector2 now = content->anchoredPosition();
    // A disabled axis keeps its present coordinate, whatever the caller worked out for it.
    if (!horizontal_) position.x = now.x;
    if (!vertical_) position.y = now.y;
    if (!(position == now)) content->SetAnchoredPosition(position);
}

float ScrollRect::NormalizedPosition(int axis) const {
    if (!content_) return 0;
    Box view = ViewBounds(), content = ContentBounds();
    float hidden = At(content.size(), axis) - At(view.size(), axis);
    // With nothing hidden the division below would blow up, so the answer is one of the two ends.
    if (hidden <= 0.001f) return At(view.min, axis) > At(content.min, axis) + 0.001f ? 1.0f : 0.0f;
    // With a view of 0 to 100 and content of -50 to 250, 200 units are hidden and 50 of them lie
    // before the view, giving 0.25.
    return (At(view.min, axis) - At(content.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = content_.get();
    if (!content) return;
    Box view = ViewBounds(), bounds = ContentBounds();
    float hidden = At(bounds.size(), axis) - At(view.size(), axis);
    // The inverse of NormalizedPosition: value 0.25 with 200 hidden units wants the content's
    // minimum 50 below the view's. The value is not clamped, and the position is written directly,
    // so this also moves an axis that dragging may not.
    float wantedMin = At(view.min, axis) - value * hidden;
    float move = wantedMin - At(bounds.min, axis);
    if (std::abs(move) <= 0.01f) return;
    Vector2 position = content->anchoredPosition();
    At(position, axis) += move;
    content->SetAnchoredPosition(position);
    // Stops a glide on this axis, which would otherwise carry the content away from the place just
    // set.
    At(velocity_, axis) = 0;
}

// A glide left from an earlier release ends here, without waiting for OnBeginDrag.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* view = viewport();
    if (!view || !content_) return;
    pointerStart_ = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, data.position, data.eventCamera.get(), pointerStart_);
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* view = viewport();
    if (!dragging_ || !view || !content_) return;
    Vector2 cursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, data.position, data.eventCamera.get(), cursor))
        return;
    // Worked out from the start of the drag and not from the last event, so edge corrections do
    // not add up from one event to the next.
    Vector2 position = contentStart_ + (cursor - pointerStart_);
    Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    // The full offset puts the content exactly at the edge. Elastic then lets part of the
    // overshoot back in: 20 past the edge gives offset -20, and subtracting RubberDelta's -9.9
    // (view 100) leaves the content 9.9 past it.
    position += offset;
    if (movementType_ == EMovement::Elastic) {
        Box box = ViewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, box.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, box.size().y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    // OnDrag does nothing from here until another OnBeginDrag.
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.get();
    if (!content) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (dt > 0) {
        if (!dragging_ && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
            Vector2 position = content->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                float& v = At(velocity_, axis);
                if (movementType_ == EMovement::Elastic && At(offset, axis) != 0) {
                    float now = At(content->anchoredPosition(), axis);
                    // SmoothDamp updates v through the reference, so the spring takes over the
                    // speed of the glide and carries it to the next frame.
                    At(position, axis) = math::SmoothDamp(now, now + At(offset, axis), v, elasticity_, dt);
                    if (std::abs(v) < 1) v = 0;
                } else if (inertia_) {
                    // The power of dt makes the slowdown independent of the frame rate: at rate
                    // 0.135, a speed of 1000 is about 367 after half a second, in one step or
                    // many. The cut-off below 1 ends a decay that would otherwise go on.
                    v *= std::pow(decelerationRate_, dt);
                    if (std::abs(v) < 1) v = 0;
                    At(position, axis) += v * dt;
                } else {
                    v = 0;
                }
            }
            // Corrects the step before it is applied, so a clamped glide is not seen past the
            // edge.
            if (movementType_ == EMovement::Clamped) position += CalculateOffset(position - content->anchoredPosition());
            SetContentPosition(position);
        }
        if (dragging_ && inertia_) {
            // Must run before previousPosition_ is refreshed below, as it still holds the position
            // of the frame before. The blend smooths uneven pointer steps: a frame of 0.02 s takes
            // over a fifth of the new speed.
            Vector2 moved = (content->anchoredPosition() - previousPosition_) / dt;
            velocity_ = Vector2::Lerp(velocity_, moved, std::min(1.0f, dt * 10));
        }
    }
    Box view = ViewBounds(), bounds = ContentBounds();
    Vector2 position = content->anchoredPosition();
    if (!(position == previousPosition_) || !SameBox(view.min, view.max, previousView_.min, previousView_.max) ||
        !SameBox(bounds.min, bounds.max, previousContent_.min, previousContent_.max)) {
        // Stored before the event is raised, so a handler that moves the content causes another
        // event in the next LateUpdate instead of being missed.
        previousPosition_ = position;
        previousView_ = view;
        previousContent_ = bounds;
        onValueChanged_.Raise(normalizedPosition());
    }
}

void ScrollRect::DumpState(nlohmann::json& out) const {
    Vector2 p = normalizedPosition();
    out["normalizedPosition"] = {p.x, p.y};
    out["velocity"] = {velocity_.x, velocity_.y};
}

}  // namespace engine
