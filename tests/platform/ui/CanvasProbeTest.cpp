// A UI fixture drawn headless and checked by pixel probes at known places.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiFixture.h"

namespace hayloft::test {
namespace {

using engine::Color32;
using engine::Vector2;

const Color32 kBackground{26, 26, 26, 255};

class CanvasProbeTest : public UiTest {
protected:
    void BuildFixture() {
        h.BuildScene("UiProbes", [this](engine::Scene&) {
            MakeCamera();
            // World art under the canvas: the UI draws over it.
            MakeSprite("WorldRed", "red.svg", {0, 0, 0}, "Foreground", 100);
            auto* canvas = MakeCanvas();
            // A plain blue panel in the bottom-left corner, 20 units in.
            auto* corner = MakeRect("Corner", canvas, {0, 0}, {0, 0}, {0, 0}, {20, 20}, {400, 300});
            corner->gameObject()->AddComponent<engine::Image>()->SetColor({0, 0, 1, 1});
            // The badge art at its native size over the world sprite.
            auto* badge = MakePanel("Badge", canvas, {0, 0}, {10, 10}, engine::Color::white());
            badge->SetSprite(engine::Assets::LoadSprite(RenderFixturePath("badge.svg")));
            badge->SetNativeSize();
            // White over the background through a group at half alpha.
            auto* faded = MakeRect("Faded", canvas, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {300, 300});
            faded->gameObject()->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
            MakePanel("FadedWhite", faded, {0, 0}, {300, 300}, engine::Color::white());
            // Black text on white with a green link, along the top.
            auto* paper = MakePanel("Paper", canvas, {0, 500}, {1800, 200}, engine::Color::white());
            auto* label = MakeRect("Label", paper, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40})
                              ->gameObject()->AddComponent<engine::TextLabel>();
            label->SetFontSize(100);
            label->SetAlignment(engine::EAlignment::MiddleCenter);
            label->SetText("Tap <color=#00C000><link=\"go\">HERE</link></color> now");
        });
        h.Step();
        shot = render->Capture();
        ASSERT_NE(shot, nullptr);
    }

    Color32 At(Vector2 canvas) const {
        Vector2 s = CanvasToScreen(canvas);
        return shot->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    // Pixels in a screen box close to colour (per channel).
    int Count(engine::Rect box, Color32 colour, int tolerance = 40) const {
        int n = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
                Color32 p = shot->GetPixel32(x, y);
                n += std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                     std::abs(p.b - colour.b) <= tolerance;
            }
        return n;
    }

    std::shared_ptr<engine::Texture> shot;
};

TEST_F(CanvasProbeTest, ImagesTextAndGroupsShowWhereTheirRectsSay) {
    BuildFixture();
    struct Probe {
        const char* what;
        Vector2 screen;
        Color32 expected;
    };
    const Probe probes[] = {
        {"corner panel, inside its bottom-left", {15, 15}, {0, 0, 255, 255}},
        {"corner panel, inside its top-right", {205, 155}, {0, 0, 255, 255}},
        {"past the corner panel's right edge", {215, 100}, kBackground},
        {"past the corner panel's top edge", {100, 165}, kBackground},
        {"below the corner panel's inset", {100, 5}, kBackground},
        {"badge's white circle (75 units from its left) over the world sprite", {474, 384}, {255, 255, 255, 255}},
        {"badge's orange body", {512 + 50, 384}, {242, 164, 58, 255}},
        {"world sprite around the badge", {512, 384 + 45}, {255, 0, 0, 255}},
        {"half-alpha white over the background", {1024 - 85, 85}, {140, 140, 140, 255}},
        {"outside the faded panel", {1024 - 170, 85}, kBackground},
        {"paper behind the text", {512 - 420, 384 + 250 - 40}, {255, 255, 255, 255}},
    };
    for (const Probe& p : probes) {
        Color32 got = shot->GetPixel32(static_cast<int>(p.screen.x), static_cast<int>(p.screen.y));
        EXPECT_TRUE(Near(got, p.expected, 24)) << p.what;
    }

    // The text row sits in the middle of the paper (screen y 384 + 250 = 634, 50 px letters).
    const engine::Rect row{62, 634 - 40, 900, 80};
    int green = Count(row, {0, 192, 0, 255});
    int black = Count(row, {0, 0, 0, 255});
    EXPECT_GT(green, 300) << "the link is drawn in its colour";
    EXPECT_GT(black, 300) << "the rest in the label's colour";
    EXPECT_EQ(Count({0, 0, 1024, 590}, {0, 192, 0, 255}, 30), 0) << "no text outside its row";

    // The link's letters are where GetLinkAt finds the link: the green ink lies inside the span
    // that reports "go", and the black ink outside it.
    auto* label = engine::GameObject::Find("Label")->GetComponent<engine::TextLabel>();
    float linkLeft = 1e9f, linkRight = -1e9f;
    for (float x = 62; x < 962; x += 1) {
        if (label->GetLinkAt({x, 634}) == "go") {
            linkLeft = std::min(linkLeft, x);
            linkRight = std::max(linkRight, x);
        }
    }
    ASSERT_LT(linkLeft, linkRight) << "a span of the row is the link";
    EXPECT_EQ(Count({62, 594, linkLeft - 62, 80}, {0, 192, 0, 255}), 0);
    EXPECT_EQ(Count({linkRight + 1, 594, 962 - linkRight, 80}, {0, 192, 0, 255}), 0);
    EXPECT_EQ(Count({linkLeft, 594, linkRight - linkLeft + 1, 80}, {0, 0, 0, 255}, 30), 0);
    EXPECT_EQ(label->GetLinkAt({linkLeft, 634 + 60}), "") << "above the line";

    std::string path = ::testing::TempDir() + "ui_probes.png";
    EXPECT_TRUE(render->SaveScreenshot(path));
    std::printf("screenshot: %s\n", path.c_str());
}

}  // namespace
}  // namespace hayloft::test
