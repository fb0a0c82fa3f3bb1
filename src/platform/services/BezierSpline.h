#pragma once
// Cubic Bézier spline (flight paths, a flower's stem line). The control points are local to the
// object's transform; everything the spline answers is in world space. The parameter t runs from
// 0 to 1 over all segments, each segment taking an equal share.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class BezierSpline : public Component {
public:
    struct NearestPoint {
        float t = 0;         // parameter of the nearest point, 0..1
        Vector3 point;       // the point itself, world space
        float distance = 0;  // from the asked position, world units
    };

    // Local control points: a start point, then per segment two handles and the segment's end
    // (3n + 1 points for n segments). Throws std::invalid_argument for any other non-zero count.
    void SetPoints(std::vector<Vector3> points);
    // Appends a segment from the current last point (the first call on an empty spline starts at
    // the local origin).
    void AddSegment(Vector3 handle1, Vector3 handle2, Vector3 end);
    const std::vector<Vector3>& points() const { return points_; }
    int segmentCount() const { return points_.size() < 4 ? 0 : static_cast<int>((points_.size() - 1) / 3); }

    // Point at t (clamped to 0..1). Without segments: the single point, or the object's position.
    Vector3 GetPoint(float t) const;
    Vector3 GetLocalPoint(float t) const;
    // Derivative of GetPoint by t, world units per whole parameter range.
    Vector3 GetVelocity(float t) const;
    // Unit tangent in world space; stays defined where a handle sits on its end point.
    Vector3 GetDirection(float t) const;
    // Approximate length in world units, from a polyline of samplesPerSegment pieces per segment.
    float GetLength(int samplesPerSegment = 64) const;

    // The point of the spline nearest to worldPos. accuracy is the number of samples per segment
    // of the first pass (the game uses 100); each promising sample is then refined, so the answer
    // is exact to float precision unless the first pass misses a narrow approach of the curve.
    NearestPoint FindNearestPoint(Vector3 worldPos, float accuracy = 100) const;

    // Cubic Bézier formula and its derivative for one segment, u in 0..1.
    static Vector3 Evaluate(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u);
    static Vector3 Derivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u);

    void DumpState(nlohmann::json& out) const override;

private:
    // Segment index and the parameter within it for a global t.
    void Locate(float t, int& segment, float& u) const;
    std::vector<Vector3> WorldPoints() const;
    std::vector<Vector3> points_;
};

}  // namespace engine
