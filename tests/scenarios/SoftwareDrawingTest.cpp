// The software renderer's fast drawing (kept pictures of scaled and turned sprites, opaque art
// copied without blending) shows what the plain path shows: every scene in a busy moment is
// drawn both ways and compared pixel by pixel. HAYLOFT_KEEP_SHOTS=1 writes both pictures of
// each scene to the temporary folder (the folder is printed).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/render/RenderSystem.h"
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
    // The first frame sees the sprites, the second keeps them, the third only copies.
    render.Capture();
    render.Capture();
    auto fast = render.Capture();
    ASSERT_TRUE(plain && fast);
    ASSERT_NE(dev->spriteCache(), nullptr);
    EXPECT_GT(dev->spriteCache()->pictures(), 0) << "the scene draws scaled or turned sprites";
    Keep(plain, GetParam() + "-plain");
    Keep(fast, GetParam() + "-fast");

    const uint32_t* a = plain->data();
    const uint32_t* b = fast->data();
    const size_t count = static_cast<size_t>(plain->width()) * static_cast<size_t>(plain->height());
    int worst = 0;
    size_t worstAt = 0, differing = 0;
    for (size_t i = 0; i < count; ++i) {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d = std::max(d, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
        if (d > 0) ++differing;
        if (d > worst) worst = d, worstAt = i;
    }
    EXPECT_LE(worst, kTolerance) << "worst pixel at column " << worstAt % plain->width() << ", row from the top "
                                 << worstAt / plain->width() << "; " << differing << " pixels differ at all";
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SoftwareDrawing, ::testing::ValuesIn(hayloft::test::BusySceneNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
