/*
 * Checks how an orthographic camera maps points between screen pixels, the 0 to 1 viewport and the
 * world, which camera counts as main, and how properties are set by name. Each test creates its
 * cameras inside a BuildScene callback and keeps the pointers for the checks that follow. The
 * conversions depend on the static Screen size, so those tests set it before the scene is built.
 * Expected points follow from a visible half height of 7.68 units, with the half width being that
 * times the aspect.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/Harness.h"

namespace hayloft::test {
namespace {

using engine::Camera;
using engine::Vector3;

// Compares axis by axis, so a failure names the axis, and the label tells which conversion went
// wrong.
void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct ScreenShape {
    const char* name;
    // Becomes the test's name suffix, where the framework accepts no colon as in "4:3".
    const char* id;
    int width, height;
};

class CameraShapes : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(CameraShapes, ScreenWorldViewportRoundTrips) {
    Harness h;
    const ScreenShape shape = GetParam();
    engine::Screen::SetSize(shape.width, shape.height);
    Camera* camera = nullptr;
    h.BuildScene("Cam", [&](engine::Scene&) {
        auto* go = engine::GameObject::Create("Main Camera");
        // Away from the origin on every axis, so a conversion that ignores the camera's position
        // fails.
        go->transform()->SetPosition({3, -2, -10});
        camera = go->AddComponent<Camera>();
    });
    // Cast first: integer division would turn 1024 / 768 into 1.
    float aspect = static_cast<float>(shape.width) / static_cast<float>(shape.height);
    EXPECT_FLOAT_EQ(camera->aspect(), aspect);

    // Fixed points: centre, corners, and the visible height of 2 x 7.68 units.
    ExpectNear(camera->ViewportToWorldPoint({0.5f, 0.5f, 10}), {3, -2, 0}, 1e-4f, "viewport centre");
    // The z passed in is the distance from the camera, so 10 from z -10 lands on world z 0. At 4:3
    // the half width is 10.24, which gives the corner (-7.24, -9.68).
    ExpectNear(camera->ScreenToWorldPoint({0, 0, 10}), {3 - 7.68f * aspect, -2 - 7.68f, 0}, 1e-3f, "bottom left");
    ExpectNear(camera->ScreenToWorldPoint({static_cast<float>(shape.width), static_cast<float>(shape.height), 10}),
               {3 + 7.68f * aspect, -2 + 7.68f, 0}, 1e-3f, "top right");
    // The tolerance is looser here because the result is in pixels.
    ExpectNear(camera->WorldToScreenPoint({3, -2 + 7.68f, 0}),
               {shape.width * 0.5f, static_cast<float>(shape.height), 10}, 1e-2f, "top centre");

    // The depths differ to show that z survives the trip. In portrait the view ends near x 7.3, so
    // the point at x 12 also shows that nothing is clamped to the screen.
    const Vector3 worlds[] = {{0, 0, 0}, {-9.5f, 6.1f, 0}, {12, -7.5f, 4}, {3.25f, -2.5f, -1}};
    for (Vector3 w : worlds) {
        std::string what = std::string(shape.name) + " world " + std::to_string(w.x) + "," + std::to_string(w.y);
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(w)), w, 1e-3f, what + " via screen");
        ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(w)), w, 1e-3f, what + " via viewport");
        Vector3 v = camera->WorldToViewportPoint(w);
        // Going through the viewport must agree with going straight to the screen; round trips
        // alone would miss an error that both directions share.
        ExpectNear(camera->ViewportToScreenPoint(v), camera->WorldToScreenPoint(w), 1e-2f, what + " viewport to screen");
        ExpectNear(camera->ScreenToViewportPoint(camera->ViewportToScreenPoint(v)), v, 1e-5f, what + " screen to viewport");
        // World z 4 gives 14, and z -1 gives 9.
        EXPECT_NEAR(v.z, w.z + 10, 1e-4f) << what << ": z is the distance in front of the camera";
    }
    // Puts the shared size back for later tests. The checks above do not return on failure, so
    // this line is reached even then.
    engine::Screen::SetSize(1024, 768);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CameraShapes,
                         ::testing::Values(ScreenShape{"4:3", "FourThree", 1024, 768},
                                           ScreenShape{"16:9", "SixteenNine", 1920, 1080},
                                           ScreenShape{"portrait", "Portrait", 750, 1334}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(CameraTest, RotatedCameraTurnsTheConversions) {
    Harness h;
    engine::Screen::SetSize(1024, 768);
    Camera* camera = nullptr;
    h.BuildScene("Cam", [&](engine::Scene&) {
        auto* go = engine::GameObject::Create("Cam");
        go->transform()->SetEulerAngles({0, 0, 90});
        camera = go->AddComponent<Camera>();
    });
    // A quarter turn anticlockwise: the screen's right points to world +y.
    Vector3 right = camera->ScreenToWorldPoint({1024, 384, 0});
    // The middle of the right edge is 7.68 · 4 / 3 = 10.24 from the centre; the turn moves that
    // whole distance from x to y.
    EXPECT_NEAR(right.x, 0, 1e-3f);
    EXPECT_NEAR(right.y, 7.68f * 4 / 3, 1e-3f);
    // x and y differ in size and sign, so swapped axes or a wrong turn cannot cancel out.
    Vector3 w{1.5f, -2, 0};
    ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(w)), w, 1e-3f, "rotated round trip");
}

TEST(CameraTest, RayThroughAScreenPointStartsAtTheNearPlaneAndLooksForward) {
    Harness h;
    engine::Screen::SetSize(1024, 768);
    Camera* camera = nullptr;
    h.BuildScene("Cam", [&](engine::Scene&) {
        auto* go = engine::GameObject::Create("Cam");
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
    });
    // Viewport (0.75, 0.25): a quarter of the 20.48 width right of centre is 5.12, and a quarter
    // of the 15.36 height below it is 3.84.
    engine::Ray ray = camera->ScreenPointToRay({768, 192, 0});
    // The near plane is 0.3 in front of the camera, so the ray starts at z -9.7.
    ExpectNear(ray.origin, {5.12f, -3.84f, -10 + 0.3f}, 1e-3f, "origin");
    // Rays of an orthographic camera are parallel, so even this point off the centre looks
    // straight along +z.
    ExpectNear(ray.direction, {0, 0, 1}, 1e-5f, "direction");
}

TEST(CameraTest, MainIsTheTaggedCameraElseTheFirstAndFollowsEnabling) {
    Harness h;
    Camera *first = nullptr, *tagged = nullptr;
    h.BuildScene("Cams", [&](engine::Scene&) {
        // Created before the tagged camera, so the first check proves that the tag beats the
        // order.
        first = engine::GameObject::Create("First")->AddComponent<Camera>();
        auto* go = engine::GameObject::Create("Tagged");
        go->SetTag("MainCamera");
        tagged = go->AddComponent<Camera>();
    });
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    // Deactivating the object rules its camera out just as disabling the component does.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->SetEnabled(true);
    EXPECT_EQ(Camera::main(), tagged);
    engine::DestroyImmediate(tagged->gameObject());
    // The destroyed camera must not be returned, and the first one is still inactive, so none is
    // left.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraTest, NamedPropertiesOrthoSizeAndBackgroundColor) {
    Harness h;
    Camera* camera = nullptr;
    h.BuildScene("Cam", [&](engine::Scene&) { camera = engine::GameObject::Create("C")->AddComponent<Camera>(); });
    EXPECT_TRUE(camera->SetNamedProperty("orthoSize", 3.5f));
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 3.5f);
    EXPECT_TRUE(camera->SetNamedProperty("backgroundColor", engine::Color{0.1f, 0.2f, 0.3f, 1}));
    engine::PropertyValue v;
    // Stops the test on failure, since std::get below throws if v does not hold a Color.
    ASSERT_TRUE(camera->GetNamedProperty("backgroundColor", v));
    EXPECT_EQ(std::get<engine::Color>(v), (engine::Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_FALSE(camera->SetNamedProperty("orthoSize", engine::Color{}));  // wrong kind
    // An unknown name is reported by the return value.
    EXPECT_FALSE(camera->GetNamedProperty("volume", v));
}

}  // namespace
}  // namespace hayloft::test
