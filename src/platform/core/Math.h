/*
 * Supplies the geometry and colour arithmetic as small structs that own nothing and are passed
 * around mostly by value. They build on one another: vectors feed quaternions, both feed the
 * matrix, and a box is a pair of vectors. Functions that take or return angles use degrees, with
 * radians only inside the calculations. Vectors and colours compare approximately, and their Lerp
 * does not clamp t, whereas Slerp does.
 */
#pragma once
// Small value types of the engine: vectors, quaternion, colour, rect, bounds, 4x4 matrix.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// Multiply by these to convert: 90 * kDeg2Rad is about 1.571.
constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;
// Two colours or positions count as equal below this squared distance.
constexpr float kEqualitySqr = 9.99999944e-11f;

struct Vector3;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Cheaper than magnitude() as it takes no root; enough for comparing lengths against a squared
    // limit.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // A vector no longer than 1e-5 has no reliable direction and gives zero instead of a division
    // by almost nothing. (3, 4) gives (0.6, 0.8).
    Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
    // Points closer than about 1e-5 are equal, which is what lets TouchTracker::Collect report a
    // finger as Stationary. The relation is not transitive: a may equal b and b equal c while a
    // differs from c, so don't use it for keys. NaN equals nothing.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < kEqualitySqr; }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // A t outside 0 to 1 runs past the ends: 1.5 lands half the distance beyond b.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit on purpose of use: a 2D point serves wherever a Vector3 is expected, at z = 0. The
    // way back is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vector2() const { return {x, y}; }
    constexpr Vector2 xy() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < kEqualitySqr; }
    // Multiplies component by component; operator* takes only a single factor.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters: right x up gives forward, up x right gives its negative.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Colour channels are floats from 0 to 1.
struct Color {
    // The default is opaque white, which leaves a colour unchanged when multiplied with it.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Results are not clamped, so sums can exceed 1 and differences can be negative. Lerp needs
    // those negatives: white to black at 0.25 is 1 + (0 - 1) * 0.25 = 0.75.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // The tolerance is far below one 8-bit step (1/255), so two different colours read by FromHex
    // stay different.
    bool operator==(Color o) const {
        Color d = *this - o;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < kEqualitySqr;
    }
    static constexpr Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }
    // "#RRGGBB" or "#RRGGBBAA"; returns false and leaves out untouched on bad input.
    static bool FromHex(const char* text, Color& out);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Black with no alpha: blending from white to it darkens as well as fades, giving 0.5 in all
    // four channels halfway.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// A rotation, expected to have unit length; the default turns nothing.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {}; }
    // Euler angles in degrees, applied z first, then x, then y (the usual game-engine order).
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    // AngleAxis(90, forward()) turns right() into up().
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    // (a * b) * v equals a * (b * v), so swapping the operands generally gives a different
    // rotation.
    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    // Negating the vector part inverts a unit quaternion only; normalize first if the length may
    // have drifted.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // A length of 1e-8 or less gives the identity.
    Quaternion Normalized() const;
    // For unit quaternions this is the cosine of half the angle between them, negative when they
    // lie in opposite halves; Slerp tests both.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
};

// Column-major 4x4 affine matrix.
struct Matrix4x4 {
    // The element at a row and column is m[column * 4 + row], so the translation sits in m[12] to
    // m[14]. Starts as the identity.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    // For directions and offsets: the translation is left out.
    Vector3 MultiplyVector(Vector3 v) const;
    // Assumes the bottom row is 0, 0, 0, 1, as TRS builds it.
    Matrix4x4 InverseAffine() const;
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    Vector3 LossyScale() const;
};

// Stored as the lowest corner and a size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr bool Contains(Vector2 p) const {
        // The low edges are inside and the high edges outside, so of two rects sharing an edge
        // only one contains a point on it. A rect of zero or negative size contains nothing.
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    // Does not sort the corners: swapped ones give a negative size.
    static constexpr Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

// Axis-aligned box in world units.
struct Bounds {
    // extents is half the size. A default box is a point at the origin, so growing it with
    // Encapsulate keeps the origin inside; start from a real point to avoid that.
    Vector3 center, extents;
    constexpr Bounds() = default;
    // Takes the full size: a width of 4 is stored as an extent of 2.
    constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    // extents must be set first, as center is derived from it: 2 to 6 gives extent 2 and center 4.
    // lo must not exceed hi.
    void SetMinMax(Vector3 lo, Vector3 hi) { extents = (hi - lo) * 0.5f; center = lo + extents; }
    void Encapsulate(Vector3 p);
    // Two opposite corners are enough, as both boxes are axis-aligned.
    void Encapsulate(const Bounds& b) { Encapsulate(b.min()); Encapsulate(b.max()); }
    // 2D test: z is ignored, as the game is flat.
    constexpr bool Contains2D(Vector2 p) const {
        // All edges count as inside, unlike Rect::Contains.
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x &&
               p.y >= center.y - extents.y && p.y <= center.y + extents.y;
    }
    constexpr bool Intersects2D(const Bounds& o) const {
        // Boxes overlap when their centers are no farther apart on each axis than the half sizes
        // together. Touching counts: centers 3 apart with extents 1 and 2 intersect.
        return std::abs(center.x - o.center.x) <= extents.x + o.extents.x &&
               std::abs(center.y - o.center.y) <= extents.y + o.extents.y;
    }
};

namespace math {
// NaN fails both tests and comes back as NaN.
constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Uses floor, so negatives wrap upwards: Repeat(-30, 360) is 330. The clamp catches rounding at
// the ends; length must be positive.
inline float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }
// The shortest signed turn from a to b. From 350 to 10 the difference -340 wraps to 20; from 10 to
// 350 it is 340, hence -20. Exactly half a turn stays +180.
inline float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
// Critically damped spring from current towards target (the classic game smoothing): reaches it
// in about smoothTime, updates velocity and never passes the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
}  // namespace math

}  // namespace engine
