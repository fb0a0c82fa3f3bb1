// The dance party by the disco barn in the world, drawn by the real renderer: its little mirror
// ball is a finished ball (facets over the dark ball, not a bare disc), hangs on a chain from the
// apple tree, and glints and turns while it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/services/Settings.h"
#include "shell/flow/GameManager.h"
#include "shell/world/MainCamera.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

namespace hayloft::test {
namespace {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector3;

class DanceParty : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::Open("");
        render_ = std::make_unique<engine::RenderSystem>(engine::RenderDevice::CreateOffscreen(1024, 768));
        h_.engine().RemoveModule(render_.get());  // only the pictures are drawn
        ASSERT_TRUE(MainScene::Start(""));
        ASSERT_TRUE(h_.RunUntil([] {
            GameManager* manager = GameManager::GetInstance();
            return manager && manager->parentInfo && manager->parentInfo->activeSelf();
        }, 60 * 40)) << "the world's opening ends";
        party_ = GameObject::Find("DanceParty");
        ASSERT_NE(party_, nullptr);
        ball_ = party_->transform()->Find("Ball");
        ASSERT_NE(ball_, nullptr);
        // Each time the world comes back the party draws one of its sets: until it is the ball.
        for (int i = 0; i < 50 && !ball_->gameObject()->activeSelf(); ++i) {
            party_->SetActive(false);
            party_->SetActive(true);
        }
        ASSERT_TRUE(ball_->gameObject()->activeSelf());
        // The world camera brought to the party.
        auto* camera = dynamic_cast<MainCamera*>(GameManager::GetInstance()->cameraControl.get());
        ASSERT_TRUE(camera && camera->followTarget);
        const Vector3 p = camera->followTarget->position();
        camera->followTarget->SetPosition({party_->transform()->position().x, p.y, p.z});
        h_.StepSeconds(3);
    }

    SpriteRenderer* Part(const std::string& path) const {
        engine::Transform* t = ball_->Find(path);
        return t ? t->GetComponent<SpriteRenderer>() : nullptr;
    }

    Harness h_;
    std::unique_ptr<engine::RenderSystem> render_;
    GameObject* party_ = nullptr;
    engine::Transform* ball_ = nullptr;
};

TEST_F(DanceParty, TheMirrorBallShowsFacetsNotABareDisc) {
    SpriteRenderer* back = ball_->GetComponent<SpriteRenderer>();
    ASSERT_NE(back, nullptr);
    std::shared_ptr<engine::Texture> shot = render_->Capture();
    ASSERT_TRUE(shot);
    const engine::Camera* camera = engine::Camera::main();
    const Vector3 centre = camera->WorldToScreenPoint(back->bounds().center);
    const float radius = (camera->WorldToScreenPoint(back->bounds().max()).x - centre.x) * 0.8f;
    ASSERT_GT(radius, 8) << "the ball is on screen";
    int inside = 0, navy = 0, light = 0;
    for (int y = static_cast<int>(centre.y - radius); y <= static_cast<int>(centre.y + radius); ++y)
        for (int x = static_cast<int>(centre.x - radius); x <= static_cast<int>(centre.x + radius); ++x) {
            const float dx = static_cast<float>(x) - centre.x, dy = static_cast<float>(y) - centre.y;
            if (dx * dx + dy * dy > radius * radius) continue;
            ++inside;
            const engine::Color32 c = shot->GetPixel32(x, y);
            // The ball's own dark blue (0x2E3A5C) against the pale facets.
            if (std::abs(c.r - 0x2E) < 30 && std::abs(c.g - 0x3A) < 30 && std::abs(c.b - 0x5C) < 30) ++navy;
            if (c.r > 150 && c.g > 170 && c.b > 190) ++light;
        }
    ASSERT_GT(inside, 100);
    EXPECT_LT(navy, inside / 2) << navy << " of " << inside << " pixels are the bare dark ball";
    EXPECT_GT(light, inside / 3) << "only " << light << " of " << inside << " pixels are facets";
}

TEST_F(DanceParty, TheMirrorBallHangsFromTheTreeAndGlintsAndTurns) {
    SpriteRenderer* back = ball_->GetComponent<SpriteRenderer>();
    SpriteRenderer* chain = Part("Chain");
    ASSERT_TRUE(back && chain);
    const engine::Bounds ball = back->bounds(), rope = chain->bounds();
    EXPECT_NEAR(rope.min().y, ball.max().y, 0.1f) << "the chain starts at the ball's top";
    EXPECT_LT(std::abs(rope.center.x - ball.center.x), 0.05f);
    // Its top end is in a tree's leaves, and it is drawn behind the tree.
    const Vector3 top{rope.center.x, rope.max().y, 0};
    bool hung = false;
    for (auto* r : GameObject::Find("Greenery")->GetComponentsInChildren<SpriteRenderer>())
        if (r->gameObject()->name().rfind("Tree", 0) == 0 && r->bounds().Contains2D(top.xy())) {
            hung = true;
            EXPECT_EQ(chain->sortingLayerID(), r->sortingLayerID());
            EXPECT_LT(chain->sortingOrder(), r->sortingOrder()) << "behind the leaves";
        }
    EXPECT_TRUE(hung) << "the chain's top ends in an apple tree";

    // Over a while, every glint flashes and the second set of facets fades in and out.
    SpriteRenderer* turned = Part("TilesTurned");
    ASSERT_NE(turned, nullptr);
    float biggest[3] = {0, 0, 0}, faintest = 1, fullest = 0;
    for (int frame = 0; frame < 150; ++frame) {
        h_.Step();
        for (int i = 0; i < 3; ++i) {
            engine::Transform* glint = ball_->Find("Glint" + std::to_string(i + 1));
            ASSERT_NE(glint, nullptr);
            biggest[i] = std::max(biggest[i], glint->localScale().x);
        }
        faintest = std::min(faintest, turned->color().a);
        fullest = std::max(fullest, turned->color().a);
    }
    for (int i = 0; i < 3; ++i) EXPECT_GT(biggest[i], 1.5f) << "glint " << i + 1 << " flashes";
    EXPECT_LT(faintest, 0.1f);
    EXPECT_GT(fullest, 0.9f) << "the ball seems to turn";
}

}  // namespace
}  // namespace hayloft::test
