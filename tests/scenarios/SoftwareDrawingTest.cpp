// Our software drawing path (the frame drawn in bands on several threads by our own rasteriser,
// kept stretched pictures of scaled sprites, opaque art copied without blending) shows what SDL's
// software renderer shows: every scene in a busy moment is drawn both ways and compared pixel by
// pixel. HAYLOFT_KEEP_SHOTS=1 writes both pictures of each scene, and where they differ, to the
// temporary folder (the folder is printed).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "platform/render/RenderSystem.h"
#include "platform/render/SoftwareFrame.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/Texture.h"
#include "services/TempStore.h"
#include "support/BusyScenes.h"
#include "support/Harness.h"

using engine::RenderDevice;

namespace {

// Channel differences the two paths may show: SDL's blend of a triangle and of a copy round a
// little differently, and the disco's light show stacks several such blends on one pixel.
constexpr int kTolerance = 6;

int Difference(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// How far pixel (x, y) of a is from what b shows there or at a neighbour: a turned sprite's
// texels and edges may land one pixel over (SDL's triangle filler samples a little off the pixel
// centres and maps texels over one texel less), never further.
int NearestDifference(const uint32_t* a, const uint32_t* b, int width, int height, int x, int y) {
    const uint32_t p = a[static_cast<size_t>(y) * width + x];
    int best = Difference(p, b[static_cast<size_t>(y) * width + x]);
    for (int dy = -1; dy <= 1 && best > kTolerance; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            best = std::min(best, Difference(p, b[static_cast<size_t>(ny) * width + nx]));
        }
    return best;
}

void Keep(const std::shared_ptr<engine::Texture>& shot, const std::string& name) {
    if (!std::getenv("HAYLOFT_KEEP_SHOTS")) return;
    auto dir = std::filesystem::temp_directory_path() / "hayloft-drawing";
    std::filesystem::create_directories(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(shot->mutableData(), shot->width(), shot->height(), 32,
                                                        shot->width() * 4, SDL_PIXELFORMAT_ARGB8888);
    IMG_SavePNG(s, (dir / (name + ".png")).c_str());
    SDL_FreeSurface(s);
    std::cout << "kept " << (dir / name).string() << ".png\n";
}

// Every pixel of each picture is within the tolerance of the same pixel of the other, or of one
// of its neighbours; name is for the kept pictures.
void ExpectSamePicture(const std::shared_ptr<engine::Texture>& plain, const std::shared_ptr<engine::Texture>& fast,
                       const std::string& name) {
    const uint32_t* a = plain->data();
    const uint32_t* b = fast->data();
    const int width = plain->width(), height = plain->height();
    int worst = 0, worstX = 0, worstY = 0;
    size_t differing = 0, shifted = 0;
    auto diff = plain->Copy();
    uint32_t* marks = diff->mutableData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            int here = Difference(a[i], b[i]);
            if (here > 0) ++differing;
            if (here > kTolerance) ++shifted;
            int d = std::max(NearestDifference(a, b, width, height, x, y), NearestDifference(b, a, width, height, x, y));
            if (d > worst) worst = d, worstX = x, worstY = y;
            // Red where they differ, over a faded plain picture.
            marks[i] = d > kTolerance ? 0xFFFF0000u : 0xFF000000u | (((a[i] >> 2) & 0x3F3F3Fu) + 0x808080u);
        }
    // A turned sprite's shifted texels and edges leave lines a pixel wide where translucent
    // layers stack; a fault of the fast path (a sprite missing, misplaced, mistinted) leaves an
    // area: no pixel may differ together with all its neighbours.
    int areas = 0, areaX = 0, areaY = 0;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            bool all = true;
            for (int dy = -1; dy <= 1 && all; ++dy)
                for (int dx = -1; dx <= 1 && all; ++dx)
                    all = marks[static_cast<size_t>(y + dy) * width + x + dx] == 0xFFFF0000u;
            if (all && areas++ == 0) areaX = x, areaY = y;
        }
    if (worst > kTolerance) Keep(diff, name + "-differences");
    EXPECT_EQ(areas, 0) << "the first at column " << areaX << ", row from the top " << areaY << "; " << differing
                        << " pixels differ at all, " << shifted << " by more than " << kTolerance << " in place, "
                        << "the worst by " << worst << " at column " << worstX << ", row " << worstY;
}

class SoftwareDrawing : public ::testing::TestWithParam<std::string> {};

TEST_P(SoftwareDrawing, FastPathShowsWhatThePlainPathShows) {
    TempStore store;
    hayloft::test::Harness h;
    auto device = RenderDevice::CreateOffscreen(800, 600);
    ASSERT_NE(device, nullptr);
    RenderDevice* dev = device.get();
    engine::RenderSystem render(std::move(device));
    ASSERT_TRUE(hayloft::test::StageBusyScene(h.driver(), GetParam()));

    dev->SetDrawMode(RenderDevice::DrawMode::Plain);
    auto plain = render.Capture();
    dev->SetDrawMode(RenderDevice::DrawMode::Fast);
    // The first frame keeps the stretched pictures, the later ones copy them.
    render.Capture();
    render.Capture();
    auto fast = render.Capture();
    ASSERT_TRUE(plain && fast);
    ASSERT_NE(dev->spriteCache(), nullptr);
    EXPECT_GT(dev->spriteCache()->pictures(), 0) << "the scene draws scaled sprites";
    Keep(plain, GetParam() + "-plain");
    Keep(fast, GetParam() + "-fast");

    ExpectSamePicture(plain, fast, GetParam());
}

TEST_P(SoftwareDrawing, FrameAfterFrameOnlyWhatChangedIsDrawnAndItShowsAWholeRedraw) {
    // Two targets draw every frame of the scene as it plays: one draws only the tiles that
    // changed since its last frame, the other is told each time that it shows nothing known, so
    // it draws the whole frame. Both see the same frames, so their caches and commands agree,
    // and their pictures must agree to the last bit.
    TempStore store;
    hayloft::test::Harness h;
    auto tiled = RenderDevice::CreateOffscreen(800, 600);
    auto whole = RenderDevice::CreateOffscreen(800, 600);
    ASSERT_TRUE(tiled && whole);
    RenderDevice* tiledDevice = tiled.get();
    RenderDevice* wholeDevice = whole.get();
    engine::RenderSystem tiledRender(std::move(tiled));
    engine::RenderSystem wholeRender(std::move(whole));
    ASSERT_TRUE(hayloft::test::StageBusyScene(h.driver(), GetParam()));
    ASSERT_NE(tiledDevice->softwareFrame(), nullptr);
    int partly = 0;
    for (int frame = 0; frame < 6; ++frame) {
        h.driver().Step(frame % 3 + 1);
        auto a = tiledRender.Capture();
        wholeDevice->softwareFrame()->Invalidate();
        auto b = wholeRender.Capture();
        ASSERT_TRUE(a && b);
        const engine::SoftwareFrame& f = *tiledDevice->softwareFrame();
        partly += f.drawnTiles() < f.tiles();
        const size_t count = static_cast<size_t>(a->width()) * static_cast<size_t>(a->height());
        size_t differing = 0;
        for (size_t i = 0; i < count; ++i) differing += a->data()[i] != b->data()[i];
        EXPECT_EQ(differing, 0u) << "frame " << frame << ", " << f.drawnTiles() << " of " << f.tiles() << " tiles drawn";
        if (differing) {
            Keep(a, GetParam() + "-tiled-" + std::to_string(frame));
            Keep(b, GetParam() + "-whole-" + std::to_string(frame));
        }
    }
    // A busy moment changes much, but hardly ever every tile of every frame.
    RecordProperty("partlyDrawnFrames", partly);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SoftwareDrawing, ::testing::ValuesIn(hayloft::test::BusySceneNames()),
                         [](const auto& info) { return info.param; });

TEST(SoftwareDrawingZoom, TheOpeningMoveShowsWhatThePlainPathShowsWhileItZooms) {
    // Mid-zoom every sprite of the world has a size it did not have the frame before: the fast
    // path samples them as it draws instead of stretching pictures.
    TempStore store;
    hayloft::test::Harness h;
    auto device = RenderDevice::CreateOffscreen(800, 600);
    ASSERT_NE(device, nullptr);
    RenderDevice* dev = device.get();
    engine::RenderSystem render(std::move(device));
    engine::SceneManager::LoadScene(MainScene::kName);
    // Past the front screens' slide (moving scaled art lands a pixel apart on the two paths
    // while it slides, whichever way the fast path scales it), into the camera's zoom.
    for (int frame = 0; frame < 200; ++frame) h.driver().Step();
    for (int moment = 0; moment < 3; ++moment) {
        for (int frame = 0; frame < 30; ++frame) h.driver().Step();
        ASSERT_FALSE(hayloft::test::busy_detail::WorldSettled()) << "the opening move is over too soon";
        dev->SetDrawMode(RenderDevice::DrawMode::Plain);
        auto plain = render.Capture();
        dev->SetDrawMode(RenderDevice::DrawMode::Fast);
        auto fast = render.Capture();
        ASSERT_TRUE(plain && fast);
        const std::string name = "Opening" + std::to_string(moment);
        Keep(plain, name + "-plain");
        Keep(fast, name + "-fast");
        ExpectSamePicture(plain, fast, name);
    }
}

}  // namespace
