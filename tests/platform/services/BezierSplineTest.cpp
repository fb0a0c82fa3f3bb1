#include "platform/services/BezierSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/Harness.h"

using engine::BezierSpline;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

struct Shape {
    const char* name;
    std::vector<Vector3> points;
};

// Curves of the kinds the game uses (flight paths, stems) and ones that test the search: a
// hairpin whose ends almost meet, a loop crossing itself, a degenerate segment.
const Shape kShapes[] = {
    {"S curve", {{0, 0}, {3, 4}, {5, -4}, {8, 0}}},
    {"flight path",
     {{-8, 2}, {-6, 5}, {-3, 5}, {0, 3}, {3, 1}, {5, -1}, {7, 2}, {8, 4}, {9, 6}, {12, 6}, {14, 3}, {15, 1}, {16, 0}}},
    {"stem", {{0, 0}, {0.2f, 1}, {-0.2f, 2}, {0.05f, 3}}},
    {"hairpin", {{0, 0}, {10, 10}, {-10, 10}, {0.3f, 0}}},
    {"self-crossing loop", {{0, 0}, {8, 8}, {-8, 8}, {8, 0}}},
    {"with a point-like segment", {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 0}}},
};

class BezierSplineTest : public ::testing::Test {
protected:
    // The spline sits on a child of a moved, turned and unevenly scaled parent, so world space
    // differs from local space in every way a transform can make it differ.
    BezierSpline* MakeSpline(const std::vector<Vector3>& points, bool transformed) {
        GameObject* parent = GameObject::Create("Parent");
        GameObject* child = GameObject::Create("Path", parent);
        if (transformed) {
            parent->transform()->SetPosition({3, -2, 1});
            parent->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 30));
            parent->transform()->SetLocalScale({2, 0.5f, 1});
            child->transform()->SetLocalPosition({1, 1, 0});
            child->transform()->SetLocalRotation(Quaternion::Euler(0, 0, -75));
        }
        auto* spline = child->AddComponent<BezierSpline>();
        spline->SetPoints(points);
        return spline;
    }
    hayloft::test::Harness h;
};

TEST_F(BezierSplineTest, NearestPointAgreesWithADenseBruteForceSearchWithinOnePercentOfTheLength) {
    std::mt19937 rng(20240611);
    for (const Shape& shape : kShapes) {
        for (bool transformed : {false, true}) {
            SCOPED_TRACE(std::string(shape.name) + (transformed ? ", transformed" : ""));
            BezierSpline* spline = MakeSpline(shape.points, transformed);
            const float length = spline->GetLength(1000);

            // Dense reference samples through the public, world-space GetPoint.
            constexpr int kDense = 50000;
            std::vector<Vector3> dense(kDense + 1);
            Vector3 lo = spline->GetPoint(0), hi = lo;
            for (int k = 0; k <= kDense; ++k) {
                dense[k] = spline->GetPoint(static_cast<float>(k) / kDense);
                lo = {std::min(lo.x, dense[k].x), std::min(lo.y, dense[k].y)};
                hi = {std::max(hi.x, dense[k].x), std::max(hi.y, dense[k].y)};
            }
            std::uniform_real_distribution<float> ux(lo.x - 2, hi.x + 2), uy(lo.y - 2, hi.y + 2);
            for (int q = 0; q < 60; ++q) {
                Vector3 p{ux(rng), uy(rng), 0};
                float brute = INFINITY;
                for (const Vector3& d : dense) brute = std::min(brute, Vector3::Distance(d, p));

                BezierSpline::NearestPoint found = spline->FindNearestPoint(p, 100);
                ASSERT_GE(found.t, 0.0f);
                ASSERT_LE(found.t, 1.0f);
                EXPECT_NEAR(found.distance, brute, 0.01f * length) << "query (" << p.x << ", " << p.y << ")";
                // The answer describes one point of the curve.
                EXPECT_LT(Vector3::Distance(found.point, spline->GetPoint(found.t)), 1e-4f);
                EXPECT_NEAR(found.distance, Vector3::Distance(found.point, p), 1e-4f);
            }
        }
    }
}

TEST_F(BezierSplineTest, NearestPointOfAPointOnTheCurveIsThatPoint) {
    // Parameters come back where the curve does not cross itself.
    for (const Shape& shape : {kShapes[0], kShapes[1], kShapes[2]}) {
        SCOPED_TRACE(shape.name);
        BezierSpline* spline = MakeSpline(shape.points, true);
        for (float t : {0.0f, 0.07f, 0.2f, 1.0f / 3.0f, 0.5f, 0.81f, 0.999f, 1.0f}) {
            BezierSpline::NearestPoint found = spline->FindNearestPoint(spline->GetPoint(t), 100);
            EXPECT_NEAR(found.t, t, 1e-3f) << "t = " << t;
            EXPECT_LT(found.distance, 1e-3f);
        }
    }
}

TEST_F(BezierSplineTest, PointsAreInWorldSpaceAndSegmentsShareTheParameterEvenly) {
    // Handles a third of the way along each chord make every segment a straight, evenly
    // parametrised line, so expected points are plain arithmetic.
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* object = GameObject::Create("Path", parent);
    object->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    object->transform()->SetLocalScale({2, 2, 1});
    auto* spline = object->AddComponent<BezierSpline>();
    spline->AddSegment({1, 0}, {2, 0}, {3, 0});    // local (0,0) -> (3,0)
    spline->AddSegment({3, 1}, {3, 2}, {3, 3});    // local (3,0) -> (3,3)
    ASSERT_EQ(spline->segmentCount(), 2);

    auto near = [](Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-4f; };
    // Local (x, y) turned by 90 degrees and doubled: world (10 - 2y, 2x).
    EXPECT_PRED2(near, spline->GetPoint(0), Vector3(10, 0));
    EXPECT_PRED2(near, spline->GetPoint(0.25f), Vector3(10, 3));    // half of segment one
    EXPECT_PRED2(near, spline->GetPoint(0.5f), Vector3(10, 6));     // the joint
    EXPECT_PRED2(near, spline->GetPoint(0.75f), Vector3(7, 6));
    EXPECT_PRED2(near, spline->GetPoint(1), Vector3(4, 6));
    EXPECT_PRED2(near, spline->GetPoint(-1), Vector3(10, 0));       // clamped
    EXPECT_PRED2(near, spline->GetPoint(2), Vector3(4, 6));
    EXPECT_PRED2(near, spline->GetLocalPoint(0.75f), Vector3(3, 1.5f));
    EXPECT_PRED2(near, spline->GetDirection(0.25f), Vector3(0, 1));
    EXPECT_PRED2(near, spline->GetDirection(0.75f), Vector3(-1, 0));
    // Each segment spans 6 world units in half the parameter range.
    EXPECT_PRED2(near, spline->GetVelocity(0.1f), Vector3(0, 12));
    EXPECT_NEAR(spline->GetLength(), 12.0f, 1e-3f);

    // Moving the object moves the path.
    parent->transform()->SetPosition({0, 0, 0});
    EXPECT_PRED2(near, spline->GetPoint(1), Vector3(-6, 6));
    EXPECT_PRED2(near, spline->FindNearestPoint({-6, 6.5f}).point, Vector3(-6, 6));
}

TEST_F(BezierSplineTest, DirectionIsTheUnitTangentEvenWhereAHandleSitsOnItsEnd) {
    BezierSpline* spline = MakeSpline(kShapes[1].points, true);
    for (float t = 0.01f; t < 1.0f; t += 0.0731f) {
        Vector3 numeric = (spline->GetPoint(t + 1e-3f) - spline->GetPoint(t - 1e-3f)).normalized();
        Vector3 dir = spline->GetDirection(t);
        EXPECT_NEAR(dir.magnitude(), 1.0f, 1e-4f);
        EXPECT_GT(Vector3::Dot(dir, numeric), 0.999f) << "t = " << t;
    }
    // Handles on their end points: the derivative vanishes at both ends.
    BezierSpline* cusp = MakeSpline({{0, 0}, {0, 0}, {4, 4}, {4, 4}}, false);
    EXPECT_LT(cusp->GetVelocity(0).magnitude(), 1e-6f);
    for (float t : {0.0f, 1.0f}) {
        Vector3 dir = cusp->GetDirection(t);
        EXPECT_NEAR(dir.magnitude(), 1.0f, 1e-4f);
        EXPECT_GT(Vector3::Dot(dir, Vector3(1, 1).normalized()), 0.999f);
    }
}

TEST_F(BezierSplineTest, LengthOfAQuarterCircle) {
    // The usual four-point quarter circle (handle length 0.5523 r) is within 0.03 % of a circle.
    const float r = 5, k = 0.552284749831f * r;
    BezierSpline* spline = MakeSpline({{r, 0}, {r, k}, {k, r}, {0, r}}, false);
    EXPECT_NEAR(spline->GetLength(), 3.14159265f * r / 2, 0.001f * r);
}

TEST_F(BezierSplineTest, DegenerateSplinesAnswerWithoutFailing) {
    BezierSpline* spline = MakeSpline({}, false);
    spline->transform()->SetPosition({1, 2, 0});
    EXPECT_EQ(spline->segmentCount(), 0);
    EXPECT_EQ(spline->GetPoint(0.5f), Vector3(1, 2));
    EXPECT_EQ(spline->FindNearestPoint({4, 6}).distance, 5.0f);
    EXPECT_EQ(spline->GetLength(), 0.0f);
    EXPECT_EQ(spline->GetDirection(0.5f), Vector3::zero());
    EXPECT_THROW(spline->SetPoints({{0, 0}, {1, 1}}), std::invalid_argument);
    EXPECT_EQ(spline->points().size(), 0u);

    // Bad numbers from a caller give some point of the curve, not a crash.
    BezierSpline* curve = MakeSpline(kShapes[0].points, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto found : {curve->FindNearestPoint({nan, 0, 0}), curve->FindNearestPoint({1, 1, 0}, nan),
                       curve->FindNearestPoint({1, 1, 0}, -5), curve->FindNearestPoint({1, 1, 0}, 1e30f)}) {
        EXPECT_GE(found.t, 0.0f);
        EXPECT_LE(found.t, 1.0f);
    }
    EXPECT_LT(curve->FindNearestPoint({0, 0, 0}, -5).distance, 1e-4f);
}

}  // namespace
