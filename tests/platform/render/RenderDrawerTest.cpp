// The drawing interface that the UI canvas builds on: drawers among the sorted renderers,
// screen-space quads and geometry, clipping, textures from SDL surfaces.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/render/RenderContext.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/SortingLayer.h"

namespace hayloft::test {
namespace {

using engine::Color32;
using engine::Vector2;

struct Panel : engine::RenderDrawer {
    std::optional<engine::SortKey> key;
    engine::Rect rect;
    engine::Color color;
    std::optional<engine::Vector3> worldOrigin;
    std::optional<engine::SortKey> sortKey() const override { return key; }
    void Draw(engine::RenderContext& context) override {
        context.FillRect(rect, color);
        worldOrigin = context.WorldToScreen({0, 0, 0});
    }
};

TEST_F(RenderTest, DrawersSitAtTheirSortingLayerAmongRenderers) {
    h.BuildScene("S", [&](engine::Scene&) {
        MakeCamera();
        MakeSprite("Below", "red.svg", {-4, 0, 0}, "Foreground", 50);
        MakeSprite("Above", "green.svg", {4, 0, 0}, "UI Overlay");
        MakeSprite("SameKey", "blue.svg", {0, 0, 0}, "UI", 2);
    });
    Panel canvas;  // a screen-wide band on "UI", order 2
    canvas.key = engine::SortKey{engine::SortingLayer::NameToID("UI"), 2};
    canvas.rect = {0, 334, 1024, 100};
    canvas.color = {1, 1, 1, 1};
    Panel overlay;  // unsorted: after everything, a small square at the bottom left
    overlay.rect = {0, 0, 40, 30};
    overlay.color = {1, 1, 0, 1};
    engine::RenderSystem::AddDrawer(&canvas);
    engine::RenderSystem::AddDrawer(&canvas);  // twice is once
    engine::RenderSystem::AddDrawer(&overlay);
    auto shot = render->Capture();
    engine::RenderSystem::RemoveDrawer(&canvas);
    engine::RenderSystem::RemoveDrawer(&overlay);

    EXPECT_TRUE(Near(shot->GetPixel32(512 - 200, 384), {255, 255, 255, 255})) << "band over the lower layer";
    EXPECT_TRUE(Near(shot->GetPixel32(512 + 200, 384), {0, 255, 0, 255})) << "higher layer over the band";
    EXPECT_TRUE(Near(shot->GetPixel32(512, 384), {255, 255, 255, 255})) << "after renderers of its own key";
    EXPECT_TRUE(Near(shot->GetPixel32(10, 10), {255, 255, 0, 255})) << "screen y up from the bottom";
    EXPECT_TRUE(Near(shot->GetPixel32(10, 758), {26, 26, 26, 255}));
    ASSERT_TRUE(canvas.worldOrigin);
    EXPECT_NEAR(canvas.worldOrigin->x, 512, 1e-3f);
    EXPECT_NEAR(canvas.worldOrigin->y, 384, 1e-3f);

    // Removed drawers draw no more.
    shot = render->Capture();
    EXPECT_TRUE(Near(shot->GetPixel32(10, 10), {26, 26, 26, 255}));
}

TEST(RenderContextTest, ScreenSpaceQuadsGeometryClipsAndSurfaceTextures) {
    Harness h;
    auto device = engine::RenderDevice::CreateOffscreen(100, 80);
    device->Clear(engine::Color::black());

    // A texture from an SDL surface (what text rendering hands over): left half red, right blue.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 10, 10}, right{10, 0, 10, 10};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    auto texture = engine::Texture::FromSurface(s);
    SDL_FreeSurface(s);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixel32(2, 5), (Color32{255, 0, 0, 255}));

    {
        engine::RenderContext context(*device, nullptr);
        const Vector2 quad[4] = {{10, 10}, {50, 10}, {50, 30}, {10, 30}};
        context.DrawQuad(texture.get(), quad, {0, 0, 1, 1}, engine::Color::white());
        // Only the right half of the texture, squeezed into a smaller quad, half transparent.
        const Vector2 small[4] = {{60, 10}, {70, 10}, {70, 20}, {60, 20}};
        context.DrawQuad(texture.get(), small, {0.5f, 0, 0.5f, 1}, {1, 1, 1, 0.5f});
        // A vertex-coloured triangle, clipped to a box.
        context.PushClip({0, 50, 30, 30});
        const engine::DrawVertex tri[3] = {{{0, 40}, {0, 1, 0, 1}, {}}, {{60, 40}, {0, 1, 0, 1}, {}},
                                           {{0, 80}, {0, 1, 0, 1}, {}}};
        const int idx[3] = {0, 1, 2};
        context.DrawGeometry(nullptr, tri, idx);
        context.PopClip();
        // Nested clips that do not meet hide everything.
        context.PushClip({80, 60, 10, 10});
        context.PushClip({0, 0, 10, 10});
        context.FillRect({0, 0, 100, 80}, {1, 1, 1, 1});
        context.PopClip();
        context.PopClip();
        EXPECT_EQ(context.drawCalls(), 4);
    }
    auto shot = device->ReadPixels();
    EXPECT_EQ(shot->GetPixel32(15, 20), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(shot->GetPixel32(45, 20), (Color32{0, 0, 255, 255}));
    EXPECT_TRUE(Near(shot->GetPixel32(65, 15), {0, 0, 128, 255}));
    EXPECT_EQ(shot->GetPixel32(5, 55), (Color32{0, 255, 0, 255})) << "inside the clip";
    EXPECT_EQ(shot->GetPixel32(5, 45), (Color32{0, 0, 0, 255})) << "below the clip";
    EXPECT_EQ(shot->GetPixel32(35, 42), (Color32{0, 0, 0, 255})) << "right of the clip";
}

}  // namespace
}  // namespace hayloft::test
