/*
 * Exercises the engine's Texture as a pixel store on the CPU with a separate copy on the GPU:
 * SetPixel, SetPixels and Fill change the CPU side, RenderDevice::GpuTexture makes the GPU copy,
 * and Apply sends later changes to it. The tests watch this from outside, through lastUploadBytes,
 * heldBytes and pixels read back from an offscreen device. SVG textures add a second path, where
 * the CPU pixels may go after an upload and return when they are needed. The last tests cover
 * files that cannot be read or written and a PNG saved and loaded again.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/render/RenderDevice.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Texture.h"

namespace hayloft::test {
namespace {

using engine::Color;
using engine::Color32;
using engine::Texture;

TEST(TextureTest, PixelsAndBlocksUseBottomLeftCoordinates) {
    Texture t(4, 3);
    t.SetPixel(0, 0, {1, 0, 0, 1});
    t.SetPixel(3, 2, {0, 0, 1, 0.5f});
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    // An alpha of 0.5 is 127.5 on the 0 to 255 scale and must round up to 128, which is the 0x80
    // in the stored word below.
    EXPECT_EQ(t.GetPixel32(3, 2), (Color32{0, 0, 255, 128}));
    // Storage is SDL's: the top row first. (3, 2) is the top-right pixel.
    EXPECT_EQ(t.data()[3], 0x800000FFu);
    // With 3 rows, y = 0 is stored as row 2, so the pixel sits at index 8. The words read alpha,
    // red, green, blue from the top byte down.
    EXPECT_EQ(t.data()[2 * 4 + 0], 0xFFFF0000u);
    // Reads outside clamp to the edge; writes outside are ignored.
    EXPECT_EQ(t.GetPixel32(-5, -1), (Color32{255, 0, 0, 255}));
    // x = 4 is one past the last column. If writes clamped as reads do, the green would land on
    // (3, 0), so that is the pixel checked for still being untouched.
    t.SetPixel(4, 0, {0, 1, 0, 1});
    EXPECT_EQ(t.GetPixel32(3, 0), (Color32{}));

    // A 2 x 2 block at (1, 1), row by row from its bottom-left corner.
    std::vector<Color> block = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    // The four colours go to (1, 1), (2, 1), (1, 2) and (2, 2) in that order, so the white one
    // read back as element 3 is the top-right of the block.
    t.SetPixels(1, 1, 2, 2, block);
    EXPECT_EQ(t.GetPixel32(1, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(t.GetPixel32(2, 1), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(t.GetPixel32(1, 2), (Color32{0, 0, 255, 255}));
    auto back = t.GetPixels(1, 1, 2, 2);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[3], (Color{1, 1, 1, 1}));

    // Block calls are strict where single pixels are lenient: 3 + 2 passes the width of 4 here,
    // the next call brings one colour for four pixels, and the last reads 5 columns out of 4.
    EXPECT_THROW(t.SetPixels(3, 2, 2, 2, block), std::invalid_argument);
    EXPECT_THROW(t.SetPixels(0, 0, 2, 2, {{1, 1, 1, 1}}), std::invalid_argument);
    EXPECT_THROW(t.GetPixels(0, 0, 5, 1), std::invalid_argument);
}

TEST(TextureTest, CopyIsIndependent) {
    Texture t(2, 2);
    t.Fill({0, 1, 0, 1});
    auto copy = t.Copy();
    copy->SetPixel(0, 0, {1, 0, 0, 1});
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(copy->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(copy->GetPixel32(1, 1), (Color32{0, 255, 0, 255}));
}

TEST(TextureTest, ApplyUploadsOnceOnlyTheChangedRegion) {
    auto device = engine::RenderDevice::CreateOffscreen(64, 64);
    ASSERT_NE(device, nullptr);
    Texture t(256, 256);
    // The GPU copy has to exist before the edits below. Without it the first upload would be a
    // full one and the size of the changed region could not be seen.
    ASSERT_NE(device->GpuTexture(t), nullptr);
    EXPECT_EQ(t.lastUploadBytes(), 256u * 256u * 4u) << "a new GPU copy takes everything";

    for (int y = 10; y < 26; ++y)
        for (int x = 100; x < 108; ++x) t.SetPixel(x, y, {1, 0, 0, 1});
    EXPECT_TRUE(t.hasUnappliedChanges());
    t.Apply();
    EXPECT_FALSE(t.hasUnappliedChanges());
    EXPECT_EQ(t.lastUploadBytes(), 8u * 16u * 4u) << "only the 8 x 16 block that changed";

    // Nothing changed: Apply uploads nothing more.
    t.SetPixel(0, 0, {0, 0, 1, 1});
    // One pixel is 4 bytes. If the region of the previous Apply had not been reset, the box would
    // span (0, 0) to (107, 25) and cost 108 * 26 * 4 = 11232 bytes.
    t.Apply();
    EXPECT_EQ(t.lastUploadBytes(), 4u);
    t.Apply();
    EXPECT_EQ(t.lastUploadBytes(), 4u);
}

TEST(TextureTest, WritesShowOnScreenAfterApply) {
    Harness h;
    auto device = engine::RenderDevice::CreateOffscreen(8, 8);
    engine::RenderContext context(*device, nullptr);
    Texture t(8, 8);
    t.Fill({1, 0, 0, 1});
    t.Apply();
    // The quad covers the whole 8 x 8 target, so the pixel at (4, 4) shows the texture whichever
    // way up the rows are.
    const engine::Vector2 corners[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    context.DrawQuad(&t, corners, {0, 0, 1, 1}, Color::white());
    EXPECT_EQ(device->ReadPixels()->GetPixel32(4, 4), (Color32{255, 0, 0, 255}));

    t.Fill({0, 0, 1, 1});  // not applied yet: the GPU copy still shows red
    context.DrawQuad(&t, corners, {0, 0, 1, 1}, Color::white());
    EXPECT_EQ(device->ReadPixels()->GetPixel32(4, 4), (Color32{255, 0, 0, 255}));
    t.Apply();
    context.DrawQuad(&t, corners, {0, 0, 1, 1}, Color::white());
    EXPECT_EQ(device->ReadPixels()->GetPixel32(4, 4), (Color32{0, 0, 255, 255}));
}

TEST(TextureTest, SvgIsRasterisedAtTheAskedSize) {
    float w = 0, h = 0;
    ASSERT_TRUE(Texture::ReadSVGSize(RenderFixturePath("halves.svg"), w, h));
    EXPECT_FLOAT_EQ(w, 200);
    EXPECT_FLOAT_EQ(h, 100);
    ASSERT_TRUE(Texture::ReadSVGSize(RenderFixturePath("badge.svg"), w, h)) << "viewBox only";
    EXPECT_FLOAT_EQ(w, 300);

    // A height of 0 means it follows from the width: 50 / 200 gives a scale of 0.25, and 100 *
    // 0.25 gives 25 rows.
    auto t = Texture::LoadSVG(RenderFixturePath("halves.svg"), 50, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 50);
    EXPECT_EQ(t->height(), 25);
    EXPECT_FLOAT_EQ(t->rasterScale(), 0.25f);
    // Columns 5 and 45 lie well away from the seam at 25, so smoothing along that edge cannot
    // change the expected colours.
    EXPECT_EQ(t->GetPixel32(5, 12), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(t->GetPixel32(45, 12), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(t->name(), "halves");
}

TEST(TextureTest, UploadedSvgArtKeepsOneCopyAndGivesBackTheSamePixels) {
    const std::string path = RenderFixturePath("halves.svg");
    auto reference = Texture::LoadSVG(path, 50, 0);
    ASSERT_NE(reference, nullptr);
    // The pixels are copied out of a texture that is never given to a device, which makes them a
    // fair reference for the ones restored later.
    const std::vector<uint32_t> pixels(reference->data(), reference->data() + 50 * 25);

    auto t = Texture::LoadSVG(path, 50, 0);
    auto device = engine::RenderDevice::CreateOffscreen(64, 64);
    ASSERT_NE(device->GpuTexture(*t), nullptr);
    EXPECT_EQ(t->heldBytes(), 0u) << "the renderer's copy is the only one";
    EXPECT_TRUE(t->gpuOpaque()) << "two opaque halves, checked before the pixels went";
    // A new renderer needs the pixels again; they come back as they were, and so do reads.
    auto other = engine::RenderDevice::CreateOffscreen(64, 64);
    ASSERT_NE(other->GpuTexture(*t), nullptr);
    EXPECT_EQ(std::vector<uint32_t>(t->data(), t->data() + 50 * 25), pixels);
    EXPECT_EQ(t->GetPixel32(5, 12), (Color32{255, 0, 0, 255}));
    EXPECT_TRUE(t->pinned());
    // Read (or painted) art keeps its pixels from then on.
    ASSERT_NE(device->GpuTexture(*t), nullptr);
    // The first upload left 0 bytes held. After the reads above, the same request leaves all 5000
    // in place.
    EXPECT_EQ(t->heldBytes(), 50u * 25u * 4u);

    // Pixels made in code have nothing to come back from: they stay.
    Texture made(4, 4);
    ASSERT_NE(device->GpuTexture(made), nullptr);
    EXPECT_EQ(made.heldBytes(), 64u);
}

TEST(TextureTest, MissingFilesAreLoggedNotFatal) {
    Harness h;
    EXPECT_EQ(Texture::LoadSVG("/nonexistent/x.svg", 10, 10), nullptr);
    EXPECT_EQ(Texture::LoadImage("/nonexistent/x.png"), nullptr);
    // The shared prefix stops at the dot, so it matches the .svg and the .png message and the
    // count is 2.
    EXPECT_EQ(h.CountLogs("Cannot load image /nonexistent/x."), 2);
}

TEST(TextureTest, PngRoundTripThroughAScreenshot) {
    Harness h;
    engine::RenderSystem render(engine::RenderDevice::CreateOffscreen(32, 24));
    std::string path = ::testing::TempDir() + "texture_roundtrip.png";
    ASSERT_TRUE(render.SaveScreenshot(path));  // no camera: cleared black
    auto loaded = Texture::LoadImage(path);
    ASSERT_NE(loaded, nullptr);
    // The screenshot is wider than it is high, so swapped dimensions would show.
    EXPECT_EQ(loaded->width(), 32);
    EXPECT_EQ(loaded->height(), 24);
    EXPECT_EQ(loaded->GetPixel32(3, 3), (Color32{0, 0, 0, 255}));
    EXPECT_FALSE(render.SaveScreenshot("/nonexistent/dir/shot.png"));
    EXPECT_EQ(h.CountLogs("Cannot write screenshot /nonexistent/dir/shot.png"), 1);
}

}  // namespace
}  // namespace hayloft::test
