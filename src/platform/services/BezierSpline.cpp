#include "platform/services/BezierSpline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"

namespace engine {

namespace {

// Point at global t on a spline given by its (world) control points.
Vector3 PointOn(const std::vector<Vector3>& p, int segments, float t) {
    float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
    int i = std::min(static_cast<int>(scaled), segments - 1);
    size_t b = static_cast<size_t>(i) * 3;
    return BezierSpline::Evaluate(p[b], p[b + 1], p[b + 2], p[b + 3], scaled - static_cast<float>(i));
}

// Most refinements the nearest-point search runs; a flat run of equal samples (the centre of an
// arc) needs no more than a few to find the best.
constexpr size_t kMaxRefinements = 8;

}  // namespace

void BezierSpline::SetPoints(std::vector<Vector3> points) {
    if (!points.empty() && (points.size() - 1) % 3 != 0)
        throw std::invalid_argument("BezierSpline needs 3 control points per segment plus one, got " +
                                    std::to_string(points.size()));
    points_ = std::move(points);
}

void BezierSpline::AddSegment(Vector3 handle1, Vector3 handle2, Vector3 end) {
    if (points_.empty()) points_.push_back(Vector3::zero());
    points_.insert(points_.end(), {handle1, handle2, end});
}

Vector3 BezierSpline::Evaluate(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    float v = 1 - u;
    return p0 * (v * v * v) + p1 * (3 * v * v * u) + p2 * (3 * v * u * u) + p3 * (u * u * u);
}

Vector3 BezierSpline::Derivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    float v = 1 - u;
    return (p1 - p0) * (3 * v * v) + (p2 - p1) * (6 * v * u) + (p3 - p2) * (3 * u * u);
}

void BezierSpline::Locate(float t, int& segment, float& u) const {
    int n = segmentCount();
    float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n);
    segment = std::min(static_cast<int>(scaled), n - 1);
    u = scaled - static_cast<float>(segment);
}

std::vector<Vector3> BezierSpline::WorldPoints() const {
    // A Bézier curve maps through an affine transform by mapping its control points.
    const Matrix4x4& m = transform()->localToWorldMatrix();
    std::vector<Vector3> world;
    world.reserve(points_.size());
    for (const Vector3& p : points_) world.push_back(m.MultiplyPoint(p));
    return world;
}

Vector3 BezierSpline::GetLocalPoint(float t) const {
    if (segmentCount() == 0) return points_.empty() ? Vector3::zero() : points_.front();
    return PointOn(points_, segmentCount(), t);
}

Vector3 BezierSpline::GetPoint(float t) const { return transform()->TransformPoint(GetLocalPoint(t)); }

Vector3 BezierSpline::GetVelocity(float t) const {
    if (segmentCount() == 0) return Vector3::zero();
    int i;
    float u;
    Locate(t, i, u);
    size_t b = static_cast<size_t>(i) * 3;
    Vector3 local = Derivative(points_[b], points_[b + 1], points_[b + 2], points_[b + 3], u) *
                    static_cast<float>(segmentCount());
    return transform()->TransformVector(local);
}

Vector3 BezierSpline::GetDirection(float t) const {
    if (segmentCount() == 0) return Vector3::zero();
    Vector3 v = GetVelocity(t);
    if (v.sqrMagnitude() > 1e-12f) return v.normalized();
    // A handle on its end point makes the derivative vanish there; the curve still has a heading,
    // which a point slightly inside the segment shows.
    int i;
    float u;
    Locate(t, i, u);
    size_t b = static_cast<size_t>(i) * 3;
    float inside = u < 0.5f ? u + 1e-3f : u - 1e-3f;
    Vector3 d = Derivative(points_[b], points_[b + 1], points_[b + 2], points_[b + 3], inside);
    if (d.sqrMagnitude() <= 1e-12f) d = points_[b + 3] - points_[b];
    return transform()->TransformVector(d).normalized();
}

float BezierSpline::GetLength(int samplesPerSegment) const {
    int n = segmentCount();
    if (n == 0) return 0;
    std::vector<Vector3> w = WorldPoints();
    int total = std::max(1, samplesPerSegment) * n;
    float length = 0;
    Vector3 last = w.front();
    for (int k = 1; k <= total; ++k) {
        Vector3 p = PointOn(w, n, static_cast<float>(k) / static_cast<float>(total));
        length += Vector3::Distance(last, p);
        last = p;
    }
    return length;
}

BezierSpline::NearestPoint BezierSpline::FindNearestPoint(Vector3 worldPos, float accuracy) const {
    const int n = segmentCount();
    if (n == 0) {
        Vector3 p = GetPoint(0);
        return {0, p, Vector3::Distance(p, worldPos)};
    }
    const std::vector<Vector3> w = WorldPoints();
    auto dist2 = [&](float t) { return (PointOn(w, n, t) - worldPos).sqrMagnitude(); };

    // First pass: even samples in t.
    // NaN asks for the least; a million samples in all is more than any use needs.
    const float wanted = std::isnan(accuracy) ? 1.0f : std::clamp(std::round(accuracy), 1.0f, 1e6f);
    const int perSegment = std::max(1, std::min(static_cast<int>(wanted), 1000000 / n));
    const int total = perSegment * n;
    auto tAt = [total](int k) { return static_cast<float>(k) / static_cast<float>(total); };
    std::vector<float> d(static_cast<size_t>(total) + 1);
    for (int k = 0; k <= total; ++k) d[static_cast<size_t>(k)] = dist2(tAt(k));

    // Each local minimum of the samples brackets a local minimum of the curve's distance.
    std::vector<int> minima;
    for (int k = 0; k <= total; ++k) {
        float here = d[static_cast<size_t>(k)];
        bool left = k == 0 || here <= d[static_cast<size_t>(k - 1)];
        bool right = k == total || here <= d[static_cast<size_t>(k + 1)];
        if (left && right) minima.push_back(k);
    }
    if (minima.empty()) minima.push_back(0);  // a NaN position compares false everywhere
    std::stable_sort(minima.begin(), minima.end(),
                     [&](int a, int b) { return d[static_cast<size_t>(a)] < d[static_cast<size_t>(b)]; });
    if (minima.size() > kMaxRefinements) minima.resize(kMaxRefinements);

    float bestT = tAt(minima.front());
    float bestD = d[static_cast<size_t>(minima.front())];
    for (int k : minima) {
        // Golden-section search inside the bracket of the two neighbouring samples.
        constexpr float kInvPhi = 0.618033988749895f;
        float a = std::max(0.0f, tAt(k - 1));
        float b = std::min(1.0f, tAt(k + 1));
        float c = b - (b - a) * kInvPhi, e = a + (b - a) * kInvPhi;
        float fc = dist2(c), fe = dist2(e);
        for (int it = 0; it < 40 && b - a > 1e-7f; ++it) {
            if (fc < fe) {
                b = e;
                e = c;
                fe = fc;
                c = b - (b - a) * kInvPhi;
                fc = dist2(c);
            } else {
                a = c;
                c = e;
                fc = fe;
                e = a + (b - a) * kInvPhi;
                fe = dist2(e);
            }
        }
        float t = (a + b) * 0.5f;
        float dt = dist2(t);
        // Ties keep the earlier parameter.
        if (dt < bestD || (dt == bestD && t < bestT)) {
            bestD = dt;
            bestT = t;
        }
        float sample = d[static_cast<size_t>(k)];
        if (sample < bestD) {
            bestD = sample;
            bestT = tAt(k);
        }
    }
    Vector3 point = PointOn(w, n, bestT);
    return {bestT, point, Vector3::Distance(point, worldPos)};
}

void BezierSpline::DumpState(nlohmann::json& out) const {
    out["segments"] = segmentCount();
    nlohmann::json pts = nlohmann::json::array();
    for (const Vector3& p : points_) pts.push_back({p.x, p.y, p.z});
    out["points"] = std::move(pts);
}

}  // namespace engine
