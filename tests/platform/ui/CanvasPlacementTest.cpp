// The canvas as a plane in front of the main camera, on three screen shapes: canvas units, world
// units, screen pixels and viewport points agree, and corner-anchored rects stay in the corners.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Screen.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiFixture.h"

namespace hayloft::test {
namespace {

using engine::Color32;
using engine::RectTransform;
using engine::RectTransformUtility;
using engine::Vector2;
using engine::Vector3;

// One screen to test, with the canvas size it should lead to. The reference area is 2048 x 1536
// units, and Expand enlarges one side until the screen's proportions are met.
struct Shape {
    const char* name;
    int width, height;
    Vector2 canvasSize;  // canvas units under the Expand rule
};

class CanvasShapes : public UiTest, public ::testing::WithParamInterface<Shape> {
protected:
    void TearDown() override {
        // Puts the size back before the base class tears down, so the sizes tried here do not
        // outlast the test.
        render->Resize(1024, 768);
        UiTest::TearDown();
    }
};

// Compares each component with an absolute tolerance; what says which screen and point failed,
// since the same checks run for many.
void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_P(CanvasShapes, CanvasWorldScreenAndViewportAgree) {
    const Shape shape = GetParam();
    render->Resize(shape.width, shape.height);
    const float w = static_cast<float>(shape.width), hgt = static_cast<float>(shape.height);
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    RectTransform* corners[4] = {};
    // Counter-clockwise from the bottom left, the same order in which GetWorldCorners returns
    // corners. That is why c[i] further down is the outer corner of rect i.
    const Vector2 anchors[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Color32 colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    h.BuildScene("Shapes", [&](engine::Scene&) {
        camera = MakeCamera();
        camera->transform()->SetPosition({3, -2, -10});  // off the origin: the canvas follows
        canvas = MakeCanvas();
        for (int i = 0; i < 4; ++i) {
            // The same point is passed for both anchors and the pivot, so each rect touches its
            // own screen corner and extends 100 units inwards from it.
            corners[i] = MakeRect("Corner" + std::to_string(i), canvas, anchors[i], anchors[i], anchors[i], {0, 0}, {100, 100});
            corners[i]->gameObject()->AddComponent<engine::Image>()->SetColor(colours[i].ToColor());
        }
    });
    // Positions, sizes and the picture are checked after this frame, once the canvas has adapted
    // to the new screen size.
    h.Step();
    const std::string where = shape.name;

    EXPECT_NEAR(canvas->size().x, shape.canvasSize.x, 0.05f) << where;
    EXPECT_NEAR(canvas->size().y, shape.canvasSize.y, 0.05f) << where;
    EXPECT_GE(canvas->size().x, 2048 - 0.01f) << where << ": the reference area stays on screen";
    EXPECT_GE(canvas->size().y, 1536 - 0.01f) << where;
    // At 1024x768 this is 768 / 1536 = 0.5. At 1280x720 it is 720 / 1536 = 0.46875, and the canvas
    // is 1280 / 0.46875, about 2730.7 units wide.
    const float pixelsPerUnit = hgt / canvas->size().y;
    EXPECT_NEAR(canvas->scaleFactor(), pixelsPerUnit, 1e-4f) << where;

    // The root lies on the plane 10 units in front of the camera, centred on its view.
    auto* root = static_cast<RectTransform*>(canvas->transform());
    ExpectNear(root->position(), {3, -2, 0}, 1e-4f, where + " root");

    // Canvas points: local -> world -> screen -> viewport and back.
    const Vector2 points[] = {{0, 0}, {-1000, 700}, {333.5f, -250.25f}, {1020, -760}};
    // Canvas coordinates start at the centre, screen pixels at the bottom left. On 1024x768 the
    // point (-1000, 700) lands at 512 - 500 = 12 and 384 + 350 = 734, with the distance from the
    // camera, 10, as z.
    for (Vector2 p : points) {
        std::string what = where + " canvas point " + std::to_string(p.x) + "," + std::to_string(p.y);
        Vector3 world = root->TransformPoint(p);
        Vector3 screen = camera->WorldToScreenPoint(world);
        ExpectNear(screen, {w * 0.5f + p.x * pixelsPerUnit, hgt * 0.5f + p.y * pixelsPerUnit, 10}, 0.02f, what + " on screen");
        // The z of the screen point has to be kept for the way back, as it says how far in front
        // of the camera the point lies.
        ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-3f, what + " back to world");
        Vector3 viewport = camera->ScreenToViewportPoint(screen);
        ExpectNear(camera->ViewportToWorldPoint(viewport), world, 1e-3f, what + " via viewport");
        Vector2 local;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*root, {screen.x, screen.y}, camera, local));
        EXPECT_NEAR(local.x, p.x, 0.05f) << what << " back to canvas";
        EXPECT_NEAR(local.y, p.y, 0.05f) << what << " back to canvas";
    }
    // The canvas covers the viewport exactly.
    Vector3 rootCorners[4];
    RectTransformUtility::GetWorldCorners(*root, rootCorners);
    // Corners 0 and 2 are opposite ones, so together they fix both position and extent.
    ExpectNear(camera->WorldToViewportPoint(rootCorners[0]), {0, 0, 10}, 1e-4f, where + " canvas bottom left");
    ExpectNear(camera->WorldToViewportPoint(rootCorners[2]), {1, 1, 10}, 1e-4f, where + " canvas top right");

    // Corner rects: the outer corner on the screen's corner, 100 units across, drawn there.
    auto shot = render->Capture();
    for (int i = 0; i < 4; ++i) {
        std::string what = where + " corner " + std::to_string(i);
        Vector3 c[4];
        RectTransformUtility::GetWorldCorners(*corners[i], c);
        Vector3 outer = camera->WorldToScreenPoint(c[i]);
        EXPECT_NEAR(outer.x, anchors[i].x * w, 0.02f) << what;
        EXPECT_NEAR(outer.y, anchors[i].y * hgt, 0.02f) << what;
        Vector3 bl = camera->WorldToScreenPoint(c[0]), tr = camera->WorldToScreenPoint(c[2]);
        EXPECT_NEAR(tr.x - bl.x, 100 * pixelsPerUnit, 0.02f) << what;
        // Sample points a few pixels inside the outer corner, mirrored for the far side: index 4
        // on the left, width - 5 on the right. Rows count from the bottom, like screen points.
        int px = anchors[i].x > 0 ? shape.width - 5 : 4, py = anchors[i].y > 0 ? shape.height - 5 : 4;
        EXPECT_TRUE(Near(shot->GetPixel32(px, py), colours[i])) << what << " drawn in the corner";
        // Three pixels past the rect's inner edge. At 1024x768 the rect is 50 pixels wide, so the
        // samples are at 53 and 1024 - 53 = 971, and the picture there must show the background.
        int inside = static_cast<int>(100 * pixelsPerUnit) + 3;
        int qx = anchors[i].x > 0 ? shape.width - inside : inside, qy = anchors[i].y > 0 ? shape.height - inside : inside;
        EXPECT_TRUE(Near(shot->GetPixel32(qx, qy), {26, 26, 26, 255})) << what << " and no further";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasShapes,
                         ::testing::Values(Shape{"4:3", 1024, 768, {2048, 1536}},
                                           Shape{"16:9", 1280, 720, {1536.0f * 16 / 9, 1536}},
                                           Shape{"portrait", 720, 1280, {2048, 2048.0f * 16 / 9}}),
                         [](const auto& info) {
                             // GoogleTest accepts just letters, digits and underscores in these
                             // names, so "4:3" and "16:9" have to be replaced.
                             std::string n = info.param.name;
                             return n == "4:3" ? std::string("FourThree") : n == "16:9" ? std::string("Wide") : std::string("Portrait");
                         });

// Changes the match rule, the screen and the camera one after another on a single living scene,
// stepping one frame each time, to show that the canvas does not keep stale values.
TEST_F(UiTest, MatchRulesAndTheCameraAreFollowedEachFrame) {
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    RectTransform* dot = nullptr;
    h.BuildScene("Follow", [&](engine::Scene&) {
        camera = MakeCamera();
        canvas = MakeCanvas();
        dot = MakeRect("Dot", canvas, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
    });
    h.Step();
    struct Rule {
        engine::Canvas::EMatch match;
        int width, height;
        Vector2 size;
    };
    // Height fixes 1536 units vertically, so a 720x1280 screen is 1536 * 9 / 16 = 864 units wide.
    // Width fixes 2048 horizontally, giving 1152 units of height at 1280x720.
    const Rule rules[] = {
        {engine::Canvas::EMatch::Height, 1280, 720, {1536.0f * 16 / 9, 1536}},
        {engine::Canvas::EMatch::Height, 720, 1280, {1536.0f * 9 / 16, 1536}},
        {engine::Canvas::EMatch::Width, 1280, 720, {2048, 2048.0f * 9 / 16}},
        {engine::Canvas::EMatch::Expand, 720, 1280, {2048, 2048.0f * 16 / 9}},
    };
    for (const Rule& r : rules) {
        canvas->SetMatch(r.match);
        render->Resize(r.width, r.height);
        h.Step();
        std::string what = std::string(engine::Canvas::kMatchNames[static_cast<size_t>(r.match)]) + " " +
                           std::to_string(r.width) + "x" + std::to_string(r.height);
        EXPECT_NEAR(canvas->size().x, r.size.x, 0.05f) << what;
        EXPECT_NEAR(canvas->size().y, r.size.y, 0.05f) << what;
        Vector3 c[4];
        RectTransformUtility::GetWorldCorners(*dot, c);
        // The dot is anchored to the top right, so its corner 2 must land on the screen's top
        // right pixel edge whatever the canvas size.
        Vector3 s = camera->WorldToScreenPoint(c[2]);
        EXPECT_NEAR(s.x, r.width, 0.02f) << what << ": top-right stays top-right";
        EXPECT_NEAR(s.y, r.height, 0.02f) << what;
    }
    // The rule stays at Expand from the last round; on this 4:3 screen that gives the reference
    // size of 2048 x 1536.
    render->Resize(1024, 768);

    // The camera moves, turns and zooms out: by the next frame the canvas has followed.
    camera->transform()->SetPosition({40, 5, -10});
    camera->transform()->SetEulerAngles({0, 0, 30});
    // The orthographic size is half the visible height, so the view is 4 * 7.68 = 30.72 world
    // units tall. Spread over 1536 canvas units that is 0.02 each, the scale expected below.
    camera->SetOrthographicSize(7.68f * 2);
    h.Step();
    Vector3 c[4];
    RectTransformUtility::GetWorldCorners(*dot, c);
    // The camera's turn must be matched too: a canvas that followed the position alone would have
    // its corner elsewhere on the screen.
    ExpectNear(camera->WorldToScreenPoint(c[2]), {1024, 768, 10}, 0.02f, "after the camera moved");
    EXPECT_NEAR(canvas->transform()->lossyScale().x, 0.02f, 1e-6f) << "twice the world units per canvas unit";
}

}  // namespace
}  // namespace hayloft::test
