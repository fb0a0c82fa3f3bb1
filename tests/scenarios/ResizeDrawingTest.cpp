// A resized window draws what a window started at its final size draws. Each case runs a scene
// twice on the same seed and for the same frames: once in a window that starts at one size and
// is resized (grown 1.5x, 2x, shrunk, or dragged through 300 sizes, one a frame), and once in a
// window that has the final size from the start. The pictures at the end must agree, on our
// software path and on the plain one (SDL's renderer with its own copies of the textures): art
// rasterised again for the new size must be drawn whole, at its own size, from its new pixels.
// HAYLOFT_KEEP_SHOTS=1 keeps both pictures of each case, and where they differ, in the temporary
// folder (the folder is printed).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Assets.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/services/Settings.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

namespace hayloft::test {
namespace {

using engine::RenderDevice;

struct Size {
    int width, height;
};

struct ResizeCase {
    const char* name;
    const char* scene;  // "" for the world after the greeting
    double seconds;     // simulated time before the window changes size
    std::vector<Size> sizes;  // the first size, then one new size a frame
    // Pixels that may differ, in hundredths of a percent. A window that changes shape changes
    // the world itself: the bird flies in from the edge of the view it had, and the camera,
    // confined to the world's end by another road, lands a float's rounding away (0.004
    // pixels), which moves an edge by a pixel here and there. Missing, misplaced or blurred art
    // costs percents.
    int allowedBasisPoints = 0;
};

// 300 sizes, one a frame, as a window dragged about: between 640 x 480 and 2560 x 1600 (a
// fixed sequence), ending at last.
std::vector<Size> Storm(Size first, Size last) {
    std::vector<Size> sizes{first};
    uint32_t state = 12345;
    auto next = [&state](int lo, int hi) {
        state = state * 1664525u + 1013904223u;
        return lo + static_cast<int>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    for (int i = 0; i < 299; ++i) sizes.push_back({next(640, 2560), next(480, 1600)});
    sizes.push_back(last);
    return sizes;
}

const std::vector<ResizeCase>& Cases() {
    static const std::vector<ResizeCase> cases = {
        // Maximising a 1280 x 960 window on a 1440p screen.
        {"WorldMaximised", "", 22, {{1280, 960}, {2560, 1440}}, 50},
        {"WorldGrown1_5x", "", 22, {{1024, 768}, {1536, 1152}}},
        {"GarageGrown2x", "Garage", 4, {{800, 600}, {1600, 1200}}},
        {"DiscoGrown2x", "Disco", 4, {{900, 720}, {1800, 1440}}},
        {"GarageShrunk", "Garage", 4, {{2560, 1440}, {1280, 960}}},
        {"Garage300Resizes", "Garage", 4, Storm({1280, 960}, {1600, 1000})},
        {"House300ResizesToWhereItStarted", "House", 4, Storm({1280, 960}, {1280, 960})},
    };
    return cases;
}

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

struct Pictures {
    std::shared_ptr<engine::Texture> fast, plain;
};

// Runs c's scene through the frames of the case; resized: with the case's sizes, else at the
// final size throughout. The renderer draws every frame from just before the first resize on
// (the frames before leave it out, which keeps the test short; both runs do the same).
Pictures Play(const ResizeCase& c, bool resized) {
    // Each run loads its art afresh, as a new window would.
    engine::Assets::Clear();
    engine::Settings::Open("");
    Harness h;
    const Size first = resized ? c.sizes.front() : c.sizes.back();
    engine::RenderSystem render(RenderDevice::CreateOffscreen(first.width, first.height));
    render.SetPresent(false);
    h.engine().RemoveModule(&render);
    Pictures out;
    if (!MainScene::Start(c.scene)) {
        ADD_FAILURE() << "cannot start " << c.scene;
        return out;
    }
    h.StepSeconds(c.seconds);
    h.engine().AddModule(&render);
    // A few frames at the first size: the software path and the sprite cache keep its pictures.
    h.Step(5);
    for (size_t i = 1; i < c.sizes.size(); ++i) {
        if (resized) render.Resize(c.sizes[i].width, c.sizes[i].height);
        h.Step();
    }
    h.StepSeconds(engine::RenderSystem::kSettleSeconds + 0.25);
    out.fast = render.Capture();
    render.device().SetDrawMode(RenderDevice::DrawMode::Plain);
    out.plain = render.Capture();
    h.engine().RemoveModule(&render);
    return out;
}

void Keep(const std::shared_ptr<engine::Texture>& shot, const std::string& name) {
    if (!std::getenv("HAYLOFT_KEEP_SHOTS")) return;
    auto dir = std::filesystem::temp_directory_path() / "hayloft-resize";
    std::filesystem::create_directories(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(shot->mutableData(), shot->width(), shot->height(), 32,
                                                        shot->width() * 4, SDL_PIXELFORMAT_ARGB8888);
    IMG_SavePNG(s, (dir / (name + ".png")).c_str());
    SDL_FreeSurface(s);
    std::cout << "kept " << (dir / name).string() << ".png\n";
}

// Pixels of a and b (the same size) whose channels differ by more than a rounding, in
// hundredths of a percent of all pixels; marks them red in a copy of a when kept.
int DifferingBasisPoints(const engine::Texture& a, const engine::Texture& b, const std::string& name) {
    if (a.width() != b.width() || a.height() != b.height()) return 10000;
    auto marks = a.Copy();
    uint32_t* m = marks->mutableData();
    const uint32_t* p = const_cast<engine::Texture&>(a).mutableData();
    const uint32_t* q = const_cast<engine::Texture&>(b).mutableData();
    const size_t total = static_cast<size_t>(a.width()) * static_cast<size_t>(a.height());
    size_t differing = 0;
    for (size_t i = 0; i < total; ++i) {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d = std::max(d, std::abs(static_cast<int>((p[i] >> shift) & 0xFF) - static_cast<int>((q[i] >> shift) & 0xFF)));
        // Red where they differ, over a faded picture.
        bool differs = d > 2;
        differing += differs ? 1 : 0;
        m[i] = differs ? 0xFFFF0000u : 0xFF000000u | (((p[i] >> 2) & 0x3F3F3Fu) + 0x808080u);
    }
    const int basisPoints = static_cast<int>((differing * 10000 + total - 1) / total);
    if (basisPoints > 0) Keep(marks, name + "-differences");
    return basisPoints;
}

class ResizeDrawing : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeDrawing, DrawsWhatAWindowStartedAtTheFinalSizeDraws) {
    const ResizeCase& c = GetParam();
    Pictures resized = Play(c, true);
    Pictures fresh = Play(c, false);
    ASSERT_TRUE(resized.fast && resized.plain && fresh.fast && fresh.plain);
    const Size last = c.sizes.back();
    ASSERT_EQ(resized.fast->width(), last.width);
    ASSERT_EQ(resized.fast->height(), last.height);
    Keep(resized.fast, std::string(c.name) + "-resized");
    Keep(fresh.fast, std::string(c.name) + "-fresh");
    const int fast = DifferingBasisPoints(*resized.fast, *fresh.fast, std::string(c.name) + "-fast");
    const int plain = DifferingBasisPoints(*resized.plain, *fresh.plain, std::string(c.name) + "-plain");
    std::cout << c.name << ": " << fast / 100.0 << " % of pixels differ on the software path, " << plain / 100.0
              << " % on the plain one\n";
    EXPECT_LE(fast, c.allowedBasisPoints) << "software path, in hundredths of a percent";
    EXPECT_LE(plain, c.allowedBasisPoints) << "plain path, in hundredths of a percent";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeDrawing, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace hayloft::test
