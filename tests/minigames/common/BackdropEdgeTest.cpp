// The pieces above and below a backdrop wait until a tall view shows them, then come at the size
// that view draws them, and sharper again when a larger window needs it.
#include <gtest/gtest.h>

#include "minigames/common/BackdropEdge.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "support/Harness.h"

using namespace engine;

namespace hayloft::test {
namespace {

TEST(BackdropEdge, LoadsOnlyForATallViewAtTheSizeItIsShown) {
    Screen::SetSize(1280, 720);
    Harness h;
    Camera* camera = nullptr;
    GameObject* parent = nullptr;
    h.BuildScene("Edges", [&](Scene&) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->SetOrthographicSize(7.68f);
        parent = GameObject::Create("Props");
        BackdropEdge::AddAboveAndBelow(parent, "art/sheep/pen_above.svg", "art/sheep/pen_below.svg");
    });
    h.Step(2);
    auto* above = parent->transform()->Find("BackdropAbove")->gameObject()->GetComponent<SpriteRenderer>();
    auto* below = parent->transform()->Find("BackdropBelow")->gameObject()->GetComponent<SpriteRenderer>();
    EXPECT_FALSE(above->sprite()) << "a landscape view never shows it";
    EXPECT_FALSE(below->sprite());

    // Turned to portrait: the view shows the design width, 36.4 units high.
    Screen::SetSize(720, 1280);
    camera->SetOrthographicSize(18.2f);
    h.Step();
    ASSERT_TRUE(above->sprite());
    ASSERT_TRUE(below->sprite());
    // 1280 pixels over 36.4 units: 35 pixels a unit, for a picture 22 units wide.
    EXPECT_NEAR(above->sprite()->texture()->width(), 22 * 1280 / 36.4f, 2);
    EXPECT_NEAR(above->sprite()->worldSize().x, 22, 0.01f);
    // It stands on the design screen's top edge, overlapping the backdrop by its repeated strip;
    // the other piece hangs from the bottom edge.
    EXPECT_NEAR(above->bounds().min().y, 7.68f - BackdropEdge::kOverlap, 0.01f);
    EXPECT_NEAR(below->bounds().max().y, -7.68f + BackdropEdge::kOverlap, 0.01f);

    // A much larger window: drawn again, sharper.
    Screen::SetSize(1440, 2560);
    h.Step();
    EXPECT_NEAR(above->sprite()->texture()->width(), 22 * 2560 / 36.4f, 2);
    Screen::SetSize(1024, 768);
}

}  // namespace
}  // namespace hayloft::test
