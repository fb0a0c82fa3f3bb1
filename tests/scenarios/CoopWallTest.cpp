// The chicken coop on screens wider than 4:3, drawn by the real renderer after the game's own
// start road: the wall's planks, beam and straw strip run on from the coop's picture into the
// pieces at its sides without a seam, and the window shows sky only inside its frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/services/Settings.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

namespace hayloft::test {
namespace {

using engine::Color32;

// The coop's picture spans the 2048 x 1536 design screen; its planks are 160 px wide with an
// outline at every multiple of 160, the beam runs at y 360-410 and the straw strip's wavy top
// starts at about y 1045 (authored pixels from the top left).
constexpr float kPlank = 160;

struct Shape {
    const char* name;
    int width, height;
};

class CoopWall : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        engine::Settings::Open("");
        const Shape& shape = GetParam();
        render_ = std::make_unique<engine::RenderSystem>(engine::RenderDevice::CreateOffscreen(shape.width, shape.height));
        h_.engine().RemoveModule(render_.get());  // only the picture is drawn
        ASSERT_TRUE(MainScene::Start("ChickenCoop"));
        h_.StepSeconds(4);
        shot_ = render_->Capture();
        ASSERT_TRUE(shot_);
    }

    // Screen pixel of an authored point of the coop's picture (may lie beyond its edges).
    engine::Vector2 Screen(float x, float y) const {
        const engine::Vector3 world{-10.24f + x / 100, 7.68f - y / 100, 0};
        return engine::Camera::main()->WorldToScreenPoint(world).xy();
    }
    Color32 At(int x, int y) const { return shot_->GetPixel32(x, y); }
    // The outline brown (0x5A3A22) against the planks (0xC98A4B, 0xBF7F42) and the straw.
    bool Dark(int x, int y) const { return At(x, y).r < 140; }

    // Centres of the columns in [x0, x1) that are outline in nearly every plank row.
    std::vector<float> PlankLines(int x0, int x1) const {
        std::vector<int> rows;
        for (float y = 450; y <= 1000; y += 10) rows.push_back(static_cast<int>(std::lround(Screen(0, y).y)));
        std::vector<float> lines;
        int runStart = -1;
        for (int x = x0; x <= x1; ++x) {
            int dark = 0;
            if (x < x1)
                for (int y : rows) dark += Dark(x, y) ? 1 : 0;
            const bool line = x < x1 && dark >= static_cast<int>(rows.size()) * 9 / 10;
            if (line && runStart < 0) runStart = x;
            if (!line && runStart >= 0) {
                lines.push_back((runStart + x - 1) * 0.5f);
                runStart = -1;
            }
        }
        return lines;
    }

    // Checks the planks and straw where the coop's edge at authored x meets a side piece; the
    // window looks from 1.5 planks into the side piece to `inside` planks into the coop (both
    // ends in the middle of a plank).
    void CheckJoin(float edge, float inside, const char* side) {
        SCOPED_TRACE(side);
        const float scale = Screen(kPlank, 0).x - Screen(0, 0).x;  // screen pixels per plank
        const float direction = edge > 0 ? 1.0f : -1.0f;            // towards the side piece
        const float a = Screen(edge - direction * inside * kPlank, 0).x, b = Screen(edge + direction * 1.5f * kPlank, 0).x;
        const int x0 = static_cast<int>(std::ceil(std::min(a, b))), x1 = static_cast<int>(std::floor(std::max(a, b)));
        // Every outline lies where the coop's rhythm puts one, and each such place has one.
        const std::vector<float> lines = PlankLines(x0, x1);
        for (float line : lines) {
            const float planks = (line - Screen(0, 0).x) / scale;
            EXPECT_LT(std::abs(planks - std::round(planks)) * scale, 2.0f)
                << "an outline at x " << line << " is off the planks' rhythm (a seam)";
        }
        int expected = 0;
        for (float k = std::ceil((std::min(a, b) - Screen(0, 0).x) / scale); Screen(k * kPlank, 0).x < std::max(a, b); ++k)
            if (Screen(k * kPlank, 0).x > x0 + 1 && Screen(k * kPlank, 0).x < x1 - 1) ++expected;
        EXPECT_EQ(static_cast<int>(lines.size()), expected) << "plank outlines between x " << x0 << " and " << x1;

        // The straw strip's wavy top meets itself across the join, and no outline crosses it.
        const int join = static_cast<int>(std::lround(Screen(edge, 0).x));
        auto stripTop = [&](int x) {
            for (int y = static_cast<int>(Screen(0, 1000).y); y > static_cast<int>(Screen(0, 1100).y); --y)
                if (Dark(x, y)) return y;
            return -1;
        };
        const int left = stripTop(join - 3), right = stripTop(join + 3);
        ASSERT_GE(left, 0);
        ASSERT_GE(right, 0);
        EXPECT_LE(std::abs(left - right), 1) << "the straw strip steps at the join";
        const int bottom = static_cast<int>(std::lround(Screen(0, 1080).y));
        for (int x = join - 3; x <= join + 3; ++x) {
            int crossing = 0;
            for (int y = std::min(left, right) - 4; y > bottom + 3; --y) crossing += Dark(x, y) ? 1 : 0;
            EXPECT_EQ(crossing, 0) << "an outline crosses the straw strip at x " << x;
        }
    }

    Harness h_;
    std::unique_ptr<engine::RenderSystem> render_;
    std::shared_ptr<engine::Texture> shot_;
};

TEST_P(CoopWall, PlanksBeamAndStrawRunOnIntoTheSidePieces) {
    // The ladder stands from 0.7 planks in at the left, the wolf and the beat button from 1.9
    // planks in at the right: the joins are looked at short of them.
    CheckJoin(0, 0.6f, "left");
    CheckJoin(2048, 0.6f, "right");
}

TEST_P(CoopWall, TheWindowShowsSkyOnlyInsideItsFrame) {
    // Just outside the frame's rounded lower-left corner (frame 820-1240 x 90-340, corner radius
    // 30, outline 8): the wall.
    for (engine::Vector2 authored : {engine::Vector2{824, 337}, engine::Vector2{826, 334}}) {
        const engine::Vector2 p = Screen(authored.x, authored.y);
        const Color32 c = At(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_LT(c.b, 150) << "sky blue at authored " << authored.x << ", " << authored.y << ": " << int(c.r) << " "
                            << int(c.g) << " " << int(c.b);
    }
}

INSTANTIATE_TEST_SUITE_P(WideScreens, CoopWall,
                         ::testing::Values(Shape{"19_5x9", 1560, 720}, Shape{"21x9", 1680, 720},
                                           Shape{"20x9", 2400, 1080}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hayloft::test
