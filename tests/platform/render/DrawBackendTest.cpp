// The device's drawing back-ends: one per draw mode, swapped between frames, drawing the same
// picture (Fast and Plain) or nothing but the clear (Bare); and the drawers each engine keeps.
#include <gtest/gtest.h>

#include "platform/render/DrawBackend.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderFixture.h"

namespace hayloft::test {
namespace {

using engine::Color32;
using engine::RenderDevice;
using engine::Vector2;

// A frame of every kind of draw call, some clipped; returns the draw calls counted.
int DrawEveryKind(RenderDevice& device, engine::Texture& texture) {
    // Half blue comes out as about 128 of 255, the background value the probes look for.
    device.Clear({0, 0, 0.5f, 1});
    engine::RenderContext context(device, nullptr);
    const Vector2 quad[4] = {{10, 10}, {50, 10}, {50, 30}, {10, 30}};
    // Spans x 10 to 50, so the texture's red and blue halves meet at x 30; the probes at 15 and 45
    // keep well clear of that seam.
    context.DrawQuad(&texture, quad, {0, 0, 1, 1}, engine::Color::white());
    const Vector2 turned[4] = {{70, 5}, {90, 20}, {75, 40}, {55, 25}};
    // Its centre is near (72.5, 22.5), so the blend check at (73, 22) falls inside it, close to
    // where red and blue meet. That is why the two back-ends are compared with each other there
    // and not with a fixed colour.
    context.DrawQuad(&texture, turned, {0, 0, 1, 1}, {1, 1, 1, 0.5f});
    const Vector2 panel[4] = {{60, 50}, {95, 50}, {95, 75}, {60, 75}};
    context.DrawQuad(nullptr, panel, {}, {1, 1, 0, 1});
    // The clip covers x 0 to 30 and y 40 to 80. The triangle and the rectangle both reach beyond x
    // 30, so each has a part that must show and a part that must not: (35, 42) lies in the
    // triangle and (40, 65) in the rectangle, yet both keep the background.
    context.PushClip({0, 40, 30, 40});
    const engine::DrawVertex tri[3] = {{{0, 40}, {0, 1, 0, 1}, {}}, {{60, 40}, {0, 1, 0, 1}, {}}, {{0, 80}, {0, 1, 0, 1}, {}}};
    const int idx[3] = {0, 1, 2};
    context.DrawGeometry(nullptr, tri, idx);
    context.FillRect({20, 60, 40, 10}, {1, 1, 1, 1});
    context.PopClip();
    // The context is new for every frame, so the count covers this frame alone: two textured
    // quads, the panel, the triangle and the rectangle make 5.
    const int calls = context.drawCalls();
    return calls;
}

std::shared_ptr<engine::Texture> RedAndBlue() {
    auto t = std::make_shared<engine::Texture>(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) t->SetPixel32(x, y, x < 4 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    t->Apply();
    return t;
}

TEST(DrawBackendTest, EachDrawModeHasItsBackendAndFastAndPlainDrawTheSamePicture) {
    Harness h;
    auto device = RenderDevice::CreateOffscreen(100, 80);
    ASSERT_NE(device, nullptr);
    auto texture = RedAndBlue();

    // The address is kept so that the return to Fast can be checked to give this very object and
    // not a new one.
    engine::DrawBackend* fast = &device->backend();
    ASSERT_NE(device->softwareFrame(), nullptr) << "an offscreen target draws with the software path";
    EXPECT_EQ(DrawEveryKind(*device, *texture), 5);
    auto fastShot = device->ReadPixels();

    device->SetDrawMode(RenderDevice::DrawMode::Plain);
    EXPECT_NE(&device->backend(), fast);
    EXPECT_EQ(device->softwareFrame(), nullptr);
    EXPECT_EQ(device->spriteCache(), nullptr);
    EXPECT_EQ(DrawEveryKind(*device, *texture), 5);
    auto plainShot = device->ReadPixels();

    device->SetDrawMode(RenderDevice::DrawMode::Bare);
    EXPECT_NE(device->softwareFrame(), nullptr) << "the bare frame still clears through the software path";
    // The same calls are issued, but none is counted in this mode.
    EXPECT_EQ(DrawEveryKind(*device, *texture), 0);
    auto bareShot = device->ReadPixels();

    // Back to the software path as it was (its cache of pictures kept), drawing the whole picture.
    device->SetDrawMode(RenderDevice::DrawMode::Fast);
    EXPECT_EQ(&device->backend(), fast);
    EXPECT_EQ(DrawEveryKind(*device, *texture), 5);
    auto againShot = device->ReadPixels();

    // The probes below dereference all four shots, so a failed read has to end the test here.
    ASSERT_TRUE(fastShot && plainShot && bareShot && againShot);
    struct Probe {
        int x, y;
        Color32 expected;
        const char* what;
    };
    // Bottom-left origin in the shots: pixel (x, y) of the target.
    const Probe probes[] = {
        {15, 20, {255, 0, 0, 255}, "left half of the quad"},
        {45, 20, {0, 0, 255, 255}, "right half of the quad"},
        {80, 60, {255, 255, 0, 255}, "the panel"},
        {5, 45, {0, 255, 0, 255}, "the triangle inside its clip"},
        {25, 65, {255, 255, 255, 255}, "the rectangle inside the clip"},
        {40, 65, {0, 0, 128, 255}, "the rectangle outside the clip"},
        {35, 42, {0, 0, 128, 255}, "the triangle outside the clip"},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(fastShot->GetPixel32(p.x, p.y), p.expected)) << "fast: " << p.what;
        EXPECT_TRUE(Near(plainShot->GetPixel32(p.x, p.y), p.expected)) << "plain: " << p.what;
        EXPECT_TRUE(Near(againShot->GetPixel32(p.x, p.y), p.expected)) << "fast again: " << p.what;
        EXPECT_TRUE(Near(bareShot->GetPixel32(p.x, p.y), {0, 0, 128, 255})) << "bare: only the clear at " << p.what;
    }
    // The turned, half-transparent quad blends alike on both paths.
    EXPECT_TRUE(Near(fastShot->GetPixel32(73, 22), plainShot->GetPixel32(73, 22), 8));
}

// A magenta band from the origin, which covers the probed pixel (10, 10) when it is drawn and
// leaves it black when it is not.
struct Band : engine::RenderDrawer {
    void Draw(engine::RenderContext& context) override { context.FillRect({0, 0, 1024, 40}, {1, 0, 1, 1}); }
};

TEST(DrawBackendTest, DrawersBelongToTheEngineTheyWereAddedIn) {
    // Declared outside the inner block so that it outlives the first engine: were it still listed,
    // it would paint magenta and fail the check.
    Band stale;
    {
        Harness first;
        engine::RenderSystem::AddDrawer(&stale);  // never removed: its engine goes first
    }
    Harness second;
    engine::RenderSystem render(RenderDevice::CreateOffscreen(200, 100));
    Band band;
    auto shot = render.Capture();
    EXPECT_TRUE(Near(shot->GetPixel32(10, 10), {0, 0, 0, 255})) << "a drawer of an engine gone draws no more";
    // The same kind of drawer does show once added in the living engine, so the black pixel before
    // was not down to the drawer itself.
    engine::RenderSystem::AddDrawer(&band);
    shot = render.Capture();
    EXPECT_TRUE(Near(shot->GetPixel32(10, 10), {255, 0, 255, 255}));
    // The band is declared after the render system and so is destroyed before it; removing it
    // first leaves no pointer to a dead drawer.
    engine::RenderSystem::RemoveDrawer(&band);
    EXPECT_EQ(engine::RenderSystem::Current(), &render);
}

}  // namespace
}  // namespace hayloft::test
