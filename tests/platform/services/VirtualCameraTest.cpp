// The follow camera: damping, snapping, orthographic size, and the confiner.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/VirtualCamera.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// The two pointers are borrowed from the scene that h builds, so they are usable only while the
// Rig lives.
struct Rig {
    Harness h;
    VirtualCamera* vcam = nullptr;
    GameObject* target = nullptr;
    Rig() {
        // A 4:3 screen fixes the view's aspect, which the confiner test's numbers depend on.
        Screen::SetSize(1024, 768);
        h.BuildScene("Follow", [this](Scene&) {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->transform()->SetPosition({0, 0, -10});
            cam->AddComponent<Camera>();
            vcam = cam->AddComponent<VirtualCamera>();
            target = GameObject::Create("Target");
            vcam->follow = target->transform();
        });
    }
};

TEST(VirtualCamera, FollowsWithDampingPerAxis) {
    Rig r;
    // Damping is per axis: x eases in over time while y, at 0, must arrive in a single step.
    r.vcam->damping = {1, 0};
    r.target->transform()->SetPosition({10, 5, 0});
    r.h.Step();
    Vector3 p = r.vcam->transform()->position();
    EXPECT_NEAR(p.y, 5, 1e-4) << "no damping: at once";
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 2);
    r.h.StepSeconds(3);
    EXPECT_NEAR(r.vcam->transform()->position().x, 10, 0.01);
    EXPECT_FLOAT_EQ(r.vcam->transform()->position().z, -10) << "z is kept";
    r.vcam->follow = nullptr;
    r.target->transform()->SetPosition({-5, 0, 0});
    r.h.Step(10);
    EXPECT_NEAR(r.vcam->transform()->position().x, 10, 0.01) << "a cleared target leaves the camera still";
}

TEST(VirtualCamera, OrthographicSizeIsATweenableProperty) {
    Rig r;
    // The size is set on the virtual camera by name; a step has to run before it shows on the
    // Camera.
    EXPECT_TRUE(r.vcam->SetNamedProperty("orthoSize", 10.0f));
    r.h.Step();
    EXPECT_FLOAT_EQ(r.vcam->GetComponent<Camera>()->orthographicSize(), 10.0f);
}

TEST(VirtualCamera, TheConfinerKeepsTheViewInsideTheBox) {
    Rig r;
    auto* confiner = r.vcam->gameObject()->AddComponent<CameraConfiner>();
    GameObject* world = GameObject::Create("World");
    auto* box = world->AddComponent<BoxCollider2D>();
    // Centred on the origin, the box has its right edge at 50. Its height is 2 * 7.68, exactly the
    // view's, so y has no room to move and the target's 3 becomes 0.
    box->SetSize({100, 15.36f});
    confiner->shape = box;
    r.target->transform()->SetPosition({60, 3, 0});
    r.vcam->SnapToTarget();
    // 4:3 at half-height 7.68 shows 20.48 wide: the camera stops 10.24 inside the right edge.
    EXPECT_NEAR(r.vcam->transform()->position().x, 50 - 10.24f, 1e-3);
    EXPECT_NEAR(r.vcam->transform()->position().y, 0, 1e-3) << "a box no taller than the view centres it";
    // The second snap takes the same target with the confiner off, so x goes from 39.76 to the
    // full 60.
    confiner->SetEnabled(false);
    r.vcam->SnapToTarget();
    EXPECT_NEAR(r.vcam->transform()->position().x, 60, 1e-3) << "switched off";
}

}  // namespace
