// The front screens of the real start-up: from the greeting's end until the barn's slide is in
// place, their pictures cover the whole view on every screen shape, so the world beneath never
// shows before the barn parts to reveal it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "services/TempStore.h"
#include "shell/front/SceneSlider.h"
#include "support/Harness.h"

using namespace engine;

namespace hayloft::test {
namespace {

// The part of the view's width, in world units, that no full-height front picture covers.
float UncoveredWidth(GameObject* front) {
    const Camera* camera = Camera::main();
    const Vector2 view = camera->viewSize();
    const Vector3 c = camera->transform()->position();
    const float left = c.x - view.x / 2, right = c.x + view.x / 2, bottom = c.y - view.y / 2, top = c.y + view.y / 2;
    constexpr float kSlack = 0.01f;
    std::vector<std::pair<float, float>> spans;
    for (auto* r : front->GetComponentsInChildren<SpriteRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->sprite() || r->color().a < 0.99f) continue;
        const Bounds b = r->bounds();
        if (b.min().y <= bottom + kSlack && b.max().y >= top - kSlack) spans.emplace_back(b.min().x, b.max().x);
    }
    std::sort(spans.begin(), spans.end());
    float uncovered = 0, reached = left;
    for (const auto& [lo, hi] : spans) {
        if (lo > reached + kSlack) uncovered += std::min(lo, right) - reached;
        reached = std::max(reached, hi);
        if (reached >= right) break;
    }
    if (reached < right) uncovered += right - reached;
    return std::max(0.0f, uncovered);
}

struct Shape {
    const char* name;
    int width, height;
};

class FrontScreensShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(FrontScreensShapes, TheWorldNeverShowsBetweenTheGreetingAndTheBarn) {
    TempStore store;
    Harness h;
    Screen::SetSize(GetParam().width, GetParam().height);
    ASSERT_NE(h.LoadScene("Intro"), nullptr);
    int owner = 0;
    bool barnInPlace = false;
    SceneSlider::OnSlideDone.Add(&owner, [&](SceneSlider::ESlide s) { barnInPlace |= s == SceneSlider::ESlide::Main; });

    // Until the main scene takes over, the greeting is on screen.
    ASSERT_TRUE(h.RunUntil([] { return GameObject::Find("FrontScreens") != nullptr; }, 60 * 30));
    int frames = 0;
    float worst = 0;
    double worstAt = 0;
    while (!barnInPlace && frames < 60 * 10) {
        GameObject* front = GameObject::Find("FrontScreens");
        ASSERT_NE(front, nullptr);
        if (const float gap = UncoveredWidth(front); gap > worst) worst = gap, worstAt = Time::timeSinceLevelLoad();
        h.Step();
        ++frames;
    }
    SceneSlider::OnSlideDone.Remove(&owner);
    EXPECT_TRUE(barnInPlace) << "the barn's slide arrives";
    Transform* curtain = GameObject::Find("FrontScreens")->transform()->Find("Curtain");
    ASSERT_NE(curtain, nullptr);
    EXPECT_FALSE(curtain->gameObject()->activeSelf()) << "the plain sky goes once the barn is in place, so it can part";
    EXPECT_LT(worst, 0.01f) << "up to " << worst << " units of the view's width show the world, at " << worstAt << " s";
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrontScreensShapes,
                         ::testing::Values(Shape{"4x3", 1024, 768}, Shape{"19_5x9", 1560, 720},
                                           Shape{"9x16", 720, 1280}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hayloft::test
