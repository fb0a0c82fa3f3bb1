// The overlay above a running mini-game: fades, the home button, and what the home button looks like.
#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "shell/FlowFixture.h"

using namespace engine;

namespace hayloft::test {
namespace {

// Checks the overlay by calling its static functions in a loaded main scene and reading back the
// content object, its CanvasGroup and the home button. The group is looked up afresh on each call
// because it comes and goes: it is dropped once the overlay is fully faded in, and Hide puts one
// back. A null result is therefore a state to wait for, while a check that reads the group needs
// the overlay to be hidden or fading.
CanvasGroup* Group() { return IngameHUD::instance->content->GetComponent<CanvasGroup>(); }

TEST_F(FlowTest, HudStartsInvisibleAndUntouchable) {
    LoadMain();
    ASSERT_NE(IngameHUD::instance.get(), nullptr);
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(Group()->alpha(), 0);
    EXPECT_FALSE(Group()->blocksRaycasts());
    EXPECT_FALSE(IngameHUD::instance->content->activeSelf());
}

TEST_F(FlowTest, HudFadesInAtItsSpeedThenDropsItsGroup) {
    LoadMain();
    IngameHUD* hud = IngameHUD::instance.get();
    IngameHUD::Show();
    EXPECT_TRUE(hud->content->activeSelf());
    EXPECT_NEAR(Group()->alpha(), 0, 0.02f);
    h.StepSeconds(0.5);
    EXPECT_NEAR(Group()->alpha(), 0.5f, 0.03f) << "fadeInSpeed 1: half way after half a second";
    // Half a second of the fade is left, about 30 frames, so 40 are enough to see the group go.
    ASSERT_TRUE(h.RunUntil([] { return Group() == nullptr; }, 40));
    EXPECT_EQ(CanvasGroup::AlphaAt(hud->homeButton), 1);

    IngameHUD::Hide();
    // The group has to be back within the Hide call itself, as no frame has run since.
    ASSERT_NE(Group(), nullptr);
    EXPECT_TRUE(Group()->blocksRaycasts());
    auto frames = h.RunUntil([&] { return !hud->content->activeSelf(); }, 40);
    ASSERT_TRUE(frames);
    EXPECT_NEAR(*frames, 20, 1) << "fadeOutSpeed 3: a third of a second";
    EXPECT_EQ(Group()->alpha(), 0);
}

TEST_F(FlowTest, HudEndOfGameStopsItsFadeAndTheHomeButtonHides) {
    LoadMain();
    IngameHUD* hud = IngameHUD::instance.get();
    IngameHUD::Show();
    h.StepSeconds(0.25);
    IngameHUD::OnGameEnd();
    // Alpha is about 0.25 here, so a fade still running would visibly move on during the next
    // second.
    const float alpha = Group()->alpha();
    h.StepSeconds(1);
    EXPECT_EQ(Group()->alpha(), alpha);

    IngameHUD::ShowHomeButton(false);
    EXPECT_FALSE(hud->homeButton->activeSelf());
    IngameHUD::ShowHomeButton(true);
    EXPECT_TRUE(hud->homeButton->activeSelf());
}

TEST_F(FlowTest, HomeButtonIsARealButtonInTheTopLeftCorner) {
    LoadMain();
    GameObject* home = IngameHUD::instance->homeButton.get();
    ASSERT_NE(home, nullptr);
    auto* image = home->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite(), nullptr) << "the art is there";
    EXPECT_NE(home->GetComponent<Button>(), nullptr);
    IngameHUD::Show();
    h.Step();
    // Near the top-left corner but clear of it, and large, on every screen shape.
    for (auto [w, hgt] : {std::pair{1024, 768}, std::pair{1600, 720}, std::pair{768, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        Screen::SetSize(w, hgt);
        h.Step();
        const Vector2 centre = HomeButton();
        EXPECT_GT(centre.x, 0.04f * hgt);
        EXPECT_LT(centre.x, 0.25f * std::max(w, hgt));
        // Screen y grows upwards, so the distance from the top edge is the height minus y.
        EXPECT_GT(static_cast<float>(hgt) - centre.y, 0.04f * hgt);
        auto* rect = static_cast<RectTransform*>(home->transform());
        // The width is in canvas units; the scale factor turns it into pixels. At 1024 x 768 the
        // side must reach 69.12 pixels.
        const float side = rect->rect().width * IngameHUD::instance->GetComponent<Canvas>()->scaleFactor();
        EXPECT_GE(side, 0.09f * std::min(w, hgt)) << "a big target for a small finger";
    }
    Screen::SetSize(1024, 768);
}

}  // namespace
}  // namespace hayloft::test
