// Our CPU rasteriser against SDL's own blitter, and the frame drawn in bands against itself.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "platform/render/SoftwareFrame.h"
#include "platform/render/SoftwareRaster.h"
#include "platform/render/SpriteCache.h"

namespace raster = engine::raster;

namespace {

// Owns tightly packed ARGB pixels. The views from target(), image() and surface() point into the
// vector, so they must not outlive the Picture or a resize of it. The raster views take their
// stride in pixels (width), SDL takes its pitch in bytes (width * 4).
struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
    Picture(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    raster::Pixels target() { return {pixels.data(), width, height, width}; }
    raster::Image image() const { return {pixels.data(), width, height, width}; }
    // The caller frees the surface with SDL_FreeSurface, which leaves the borrowed pixels alone.
    SDL_Surface* surface() {
        return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    }
};

// The same seed gives the same picture on every platform, because the standard fixes the output of
// std::mt19937.
Picture Noise(int w, int h, unsigned seed) {
    Picture p(w, h);
    std::mt19937 rng(seed);
    for (uint32_t& px : p.pixels) {
        px = rng();
        // Art is mostly clear or solid, with soft edges between.
        uint32_t pick = rng() % 4;
        // Alpha is the top byte: about a quarter of the pixels lose it, a quarter get it full and
        // the rest stay random. Clear pixels keep their colour bits, so a blend that let colour
        // through at alpha 0 would show up.
        if (pick == 0) px &= 0x00FFFFFFu;
        else if (pick == 1) px |= 0xFF000000u;
    }
    return p;
}

// The largest gap over all four channels, alpha included: 0xFF102030 against 0xFF132030 gives 3.
int ChannelDifference(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// Far larger than any target here, so only the target's own edges cut the drawing.
const raster::Box kAll{-100000, -100000, 100000, 100000};

TEST(SoftwareRaster, CopiesBlendAndTintAsSdlsBlitterDoes) {
    struct Case {
        raster::Tint tint;
        bool blend;
        int dx, dy;  // where the block lands, partly off the target in some cases
    };
    // The block is 40 x 33 on a 64 x 56 target. At (-9, 3) it loses 9 columns on the left, at (30,
    // -11) 34 x 22 pixels remain, and at (40, 40) only 24 x 16.
    const Case cases[] = {
        {{255, 255, 255, 255}, true, 5, 7},   {{200, 100, 50, 255}, true, -9, 3}, {{255, 255, 255, 128}, true, 30, -11},
        {{10, 200, 255, 60}, true, 40, 40},   {{255, 255, 255, 255}, false, 3, 2}, {{90, 180, 40, 255}, false, -4, 20},
    };
    const Picture src = Noise(48, 40, 1);
    for (const Case& c : cases) {
        // Both results start from the same noise, so blending is tested against varied
        // backgrounds, and pixels outside the block must match as well.
        Picture ours = Noise(64, 56, 2), sdls = ours;
        raster::Copy(ours.target(), kAll, src.image(), 4, 3, 40, 33, c.dx, c.dy, c.tint, c.blend);

        // A copy, because surface() needs a Picture that is not const.
        Picture from = src;
        SDL_Surface* s = from.surface();
        SDL_Surface* d = sdls.surface();
        SDL_SetSurfaceBlendMode(s, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(s, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetSurfaceAlphaMod(s, c.tint.a);
        SDL_Rect sr{4, 3, 40, 33}, dr{c.dx, c.dy, 40, 33};
        ASSERT_EQ(SDL_BlitSurface(s, &sr, d, &dr), 0) << SDL_GetError();
        SDL_FreeSurface(s);
        SDL_FreeSurface(d);

        int worst = 0;
        for (size_t i = 0; i < ours.pixels.size(); ++i) worst = std::max(worst, ChannelDifference(ours.pixels[i], sdls.pixels[i]));
        // SDL's blitters round their blends a little differently (by shifts instead of / 255).
        EXPECT_LE(worst, 3) << "tint " << int{c.tint.r} << "," << int{c.tint.g} << "," << int{c.tint.b} << ","
                            << int{c.tint.a} << (c.blend ? " blended" : " copied") << " at " << c.dx << "," << c.dy;
    }
}

TEST(SoftwareRaster, ScaledCopiesFilterAsSdlsLinearStretchDoes) {
    const Picture src = Noise(40, 30, 5);
    const int block[4] = {3, 2, 32, 24};
    struct Case {
        raster::Tint tint;
        bool blend;
    };
    for (const Case& c : {Case{{255, 255, 255, 255}, true}, Case{{255, 255, 255, 255}, false}, Case{{200, 90, 30, 140}, true}}) {
        // At its own size it is the 1:1 copy.
        Picture scaled = Noise(50, 40, 6), copied = scaled;
        raster::ScaledCopy(scaled.target(), kAll, src.image(), block, 3, -2, 32, 24, false, false, c.tint, c.blend);
        raster::Copy(copied.target(), kAll, src.image(), 3, 2, 32, 24, 3, -2, c.tint, c.blend);
        EXPECT_EQ(scaled.pixels, copied.pixels);
    }
    // Larger and smaller, against SDL's own linear stretch of the block; mirrored, the same
    // picture the other way round.
    for (auto [w, h] : {std::pair{57, 41}, std::pair{64, 48}, std::pair{19, 13}, std::pair{33, 23}}) {
        Picture ours(w, h), mirrored(w, h), sdls(w, h);
        raster::ScaledCopy(ours.target(), kAll, src.image(), block, 0, 0, w, h, false, false, {255, 255, 255, 255}, false);
        raster::ScaledCopy(mirrored.target(), kAll, src.image(), block, 0, 0, w, h, true, true, {255, 255, 255, 255}, false);
        Picture from = src;
        SDL_Surface* s = from.surface();
        SDL_Surface* d = sdls.surface();
        SDL_Rect sr{3, 2, 32, 24}, dr{0, 0, w, h};
        ASSERT_EQ(SDL_SoftStretchLinear(s, &sr, d, &dr), 0) << SDL_GetError();
        SDL_FreeSurface(s);
        SDL_FreeSurface(d);
        int worst = 0;
        for (size_t i = 0; i < ours.pixels.size(); ++i) worst = std::max(worst, ChannelDifference(ours.pixels[i], sdls.pixels[i]));
        EXPECT_LE(worst, 2) << w << "x" << h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(mirrored.pixels[static_cast<size_t>(y) * w + x],
                          ours.pixels[static_cast<size_t>(h - 1 - y) * w + (w - 1 - x)])
                    << x << "," << y;
    }
    // A clip keeps it to its box.
    Picture clipped(20, 20, 0xFF00FF00u), whole(20, 20, 0xFF00FF00u);
    raster::ScaledCopy(clipped.target(), {5, 4, 12, 30}, src.image(), block, 1, 1, 18, 17, false, false, {255, 255, 255, 255}, true);
    raster::ScaledCopy(whole.target(), kAll, src.image(), block, 1, 1, 18, 17, false, false, {255, 255, 255, 255}, true);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            size_t i = static_cast<size_t>(y) * 20 + x;
            EXPECT_EQ(clipped.pixels[i], x >= 5 && x < 12 && y >= 4 ? whole.pixels[i] : 0xFF00FF00u) << x << "," << y;
        }
}

TEST(SpriteCache, ASizeSettlesAfterAFewFramesInARowAndAZoomNeverDoes) {
    engine::SpriteCache cache;
    cache.SetBudget(1 << 20);
    const int src[4] = {0, 0, 10, 10};
    // Drawn frame after frame at one size (twice in some frames): settled from the eighth on.
    int firstSettled = -1;
    for (int frame = 0; frame < 12; ++frame) {
        cache.BeginFrame();
        bool settled = cache.Settled(1, src, 20, 20, 0);
        if (frame % 3 == 0) {
            EXPECT_EQ(cache.Settled(1, src, 20, 20, 0), settled) << frame;
        }
        if (settled && firstSettled < 0) firstSettled = frame;
        EXPECT_EQ(settled, firstSettled >= 0) << "stays settled, frame " << frame;
        // Other content, sizes and mirrorings are their own.
        EXPECT_FALSE(cache.Settled(2 + frame, src, 20, 20, 0));
        EXPECT_FALSE(cache.Settled(1, src, 30 + frame, 30, 0));
    }
    EXPECT_EQ(firstSettled, 8);
    EXPECT_FALSE(cache.Settled(1, src, 20, 20, 1)) << "mirrored";
    // A slow zoom: a new whole-pixel size every third frame.
    for (int frame = 0; frame < 30; ++frame) {
        cache.BeginFrame();
        EXPECT_FALSE(cache.Settled(1, src, 40 + frame / 3, 40, 0)) << frame;
    }
    // Left out for a frame: it starts over.
    cache.BeginFrame();
    cache.BeginFrame();
    EXPECT_FALSE(cache.Settled(1, src, 20, 20, 0));
}

// A w x h picture turned by angle about (cx, cy), corner colours tinted.
raster::Polygon Turned(float cx, float cy, float angle, int w, int h, const raster::Tint (&colors)[4]) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float lx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, ly[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    raster::Corner k[4];
    for (int j = 0; j < 4; ++j) {
        float x = lx[j] * static_cast<float>(w), y = ly[j] * static_cast<float>(h);
        k[j] = {cx + x * c - y * s, cy + x * s + y * c, raster::TexelOf(lx[j] + 0.5f, w), raster::TexelOf(ly[j] + 0.5f, h),
                colors[j]};
    }
    raster::Polygon p;
    EXPECT_TRUE(raster::Setup(k, 4, true, p));
    return p;
}

TEST(SoftwareRaster, TurnedArtDrawnOnceThenBlendedShowsWhatThePolygonDraws) {
    const Picture art = Noise(37, 29, 5);
    const raster::Image image = art.image();
    struct Case {
        float cx, cy, angle;
        raster::Tint colors[4];
    };
    const raster::Tint plain{255, 255, 255, 255}, lamp{255, 170, 40, 140}, faded{20, 255, 128, 3};
    const Case cases[] = {
        {40.3f, 30.6f, 0.4f, {plain, plain, plain, plain}},
        {41.1f, 29.2f, 2.9f, {lamp, lamp, lamp, lamp}},
        {33.7f, 35.5f, -1.2f, {faded, faded, faded, faded}},
        {37.5f, 31.5f, 0.8f, {lamp, plain, faded, {0, 0, 0, 255}}},  // a colour gradient
        {-4.6f, 58.2f, 1.1f, {lamp, lamp, lamp, lamp}},              // partly off the picture
    };
    const raster::Box screen{0, 0, 80, 64};
    for (const Case& c : cases) {
        const raster::Polygon polygon = Turned(c.cx, c.cy, c.angle, 37, 29, c.colors);
        const raster::Box area = polygon.bounds.Intersect(screen);
        ASSERT_FALSE(area.empty());
        Picture once(area.x1 - area.x0, area.y1 - area.y0, 0x12345678u);
        raster::DrawUnblended(once.pixels.data(), area, polygon, &image);
        // Over noise, and clipped to a part of the screen as a frame's band clips it.
        for (raster::Box clip : {screen, raster::Box{10, 20, 47, 41}}) {
            Picture drawn = Noise(80, 64, 9), copied = drawn;
            raster::Draw(drawn.target(), clip, polygon, &image);
            raster::Copy(copied.target(), clip, once.image(), 0, 0, once.width, once.height, area.x0, area.y0, {}, true);
            ASSERT_EQ(drawn.pixels, copied.pixels) << "angle " << c.angle << " clip " << clip.x0;
        }
    }
}

TEST(SoftwareRaster, ARowsShownSpanHoldsEveryPixelThatIsNotClear) {
    // Rows: all clear, one faint pixel at each end, a lone pixel inside, solid edge to edge.
    Picture art(6, 4);
    art.pixels[6 * 1 + 0] = 0x01000000u;
    art.pixels[6 * 1 + 5] = 0x01FFFFFFu;
    art.pixels[6 * 2 + 3] = 0x80102030u;
    std::fill(art.pixels.begin() + 18, art.pixels.end(), 0xFF000000u);
    std::vector<raster::RowSpan> shown(4, {-1, -1});
    raster::FindShown(art.pixels.data(), 6, 4, 6, shown.data());
    const int expected[4][2] = {{0, 0}, {0, 6}, {3, 4}, {0, 6}};
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(shown[static_cast<size_t>(y)].first, expected[y][0]) << "row " << y;
        EXPECT_EQ(shown[static_cast<size_t>(y)].end, expected[y][1]) << "row " << y;
    }
}

TEST(SoftwareRaster, CopyingOnlyTheShownSpansOfRowsWritesWhatWholeRowsWrite) {
    // Turned art drawn once (clear corners), copied whole and in parts, under tints, clipped as
    // bands clip, blended and not: the same pixels with the spans as without.
    const Picture art = Noise(37, 29, 21);
    const raster::Image image = art.image();
    const raster::Tint plain{255, 255, 255, 255}, lamp{115, 217, 255, 63}, faded{20, 255, 128, 3};
    const raster::Box screen{0, 0, 80, 64};
    for (float angle : {0.3f, 1.2f, 2.5f})
        for (raster::Tint tint : {plain, lamp, faded, raster::Tint{0, 0, 0, 0}})
            for (bool blend : {true, false}) {
                const raster::Polygon polygon = Turned(40.3f, 31.6f, angle, 37, 29, {plain, plain, plain, plain});
                const raster::Box area = polygon.bounds.Intersect(screen);
                Picture once(area.x1 - area.x0, area.y1 - area.y0);
                raster::DrawUnblended(once.pixels.data(), area, polygon, &image);
                std::vector<raster::RowSpan> shown(static_cast<size_t>(once.height));
                raster::FindShown(once.pixels.data(), once.width, once.height, once.width, shown.data());
                raster::Image spans = once.image();
                spans.shown = shown.data();
                // (sx, sy, w, h) blocks: the whole, an inner part, one running off the picture.
                const int blocks[][4] = {{0, 0, once.width, once.height}, {7, 5, 20, 17}, {once.width - 9, 3, 30, 40}};
                for (const auto& b : blocks)
                    for (raster::Box clip : {screen, raster::Box{10, 20, 47, 41}, raster::Box{45, 0, 46, 64}}) {
                        Picture whole = Noise(80, 64, 9), spanned = whole;
                        raster::Copy(whole.target(), clip, once.image(), b[0], b[1], b[2], b[3], area.x0 + 1, area.y0 - 2,
                                     tint, blend);
                        raster::Copy(spanned.target(), clip, spans, b[0], b[1], b[2], b[3], area.x0 + 1, area.y0 - 2, tint,
                                     blend);
                        ASSERT_EQ(whole.pixels, spanned.pixels)
                            << "angle " << angle << " alpha " << int{tint.a} << " blend " << blend << " block " << b[0]
                            << " clip " << clip.x0;
                    }
            }
}

TEST(SoftwareRaster, TurnedArtDrawnWithItsShownSpansDrawsWhatItDrawsWithout) {
    // Art with clear corners and a clear hole (a beam's shape), turned, tinted, coloured by
    // corner, stretched, and mapped past its edges (clamped texels), over noise and clipped as
    // bands clip it: the same pixels whether the row spans are known or not.
    Picture art = Noise(37, 29, 31);
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x) {
            const int inset = std::abs(y - 14) / 2;
            if (x < inset || x >= art.width - inset || (x > 16 && x < 20 && y > 10 && y < 18))
                art.pixels[static_cast<size_t>(y) * art.width + x] &= 0x00FFFFFFu;
        }
    std::vector<raster::RowSpan> shown(static_cast<size_t>(art.height));
    raster::FindShown(art.pixels.data(), art.width, art.height, art.width, shown.data());
    raster::Image plain = art.image(), spans = plain;
    spans.shown = shown.data();
    const raster::Tint white{255, 255, 255, 255}, beam{115, 217, 255, 63}, faded{20, 255, 128, 3};
    struct Case {
        float cx, cy, angle;
        int w, h;
        raster::Tint colors[4];
    };
    const Case cases[] = {
        {40.3f, 30.6f, 0.0f, 37, 29, {white, white, white, white}},
        {41.1f, 29.2f, 0.49f, 37, 29, {beam, beam, beam, beam}},
        {33.7f, 35.5f, -1.2f, 60, 20, {faded, faded, faded, faded}},
        {37.5f, 31.5f, 2.3f, 23, 50, {beam, white, faded, {0, 0, 0, 255}}},  // a colour gradient
        {-4.6f, 58.2f, 1.1f, 37, 29, {beam, beam, beam, beam}},               // partly off the screen
    };
    for (const Case& c : cases)
        for (float reach : {1.0f, 1.6f}) {  // 1.6: texel coordinates run past the art's edges
            raster::Corner k[4];
            const float cs = std::cos(c.angle), sn = std::sin(c.angle);
            const float lx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, ly[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
            for (int j = 0; j < 4; ++j) {
                const float x = lx[j] * static_cast<float>(c.w), y = ly[j] * static_cast<float>(c.h);
                k[j] = {c.cx + x * cs - y * sn, c.cy + x * sn + y * cs, raster::TexelOf(lx[j] * reach + 0.5f, art.width),
                        raster::TexelOf(ly[j] * reach + 0.5f, art.height), c.colors[j]};
            }
            raster::Polygon polygon;
            ASSERT_TRUE(raster::Setup(k, 4, true, polygon));
            for (raster::Box clip : {kAll, raster::Box{10, 20, 47, 41}, raster::Box{0, 30, 80, 31}}) {
                Picture without = Noise(80, 64, 9), with = without;
                raster::Draw(without.target(), clip, polygon, &plain);
                raster::Draw(with.target(), clip, polygon, &spans);
                ASSERT_EQ(without.pixels, with.pixels) << "angle " << c.angle << " reach " << reach << " clip " << clip.y0;
            }
            // Drawn once unblended, clear texels keep their colours: the spans change nothing.
            const raster::Box area = polygon.bounds.Intersect({0, 0, 80, 64});
            if (area.empty()) continue;
            Picture once(area.x1 - area.x0, area.y1 - area.y0), onceSpans = once;
            raster::DrawUnblended(once.pixels.data(), area, polygon, &plain);
            raster::DrawUnblended(onceSpans.pixels.data(), area, polygon, &spans);
            ASSERT_EQ(once.pixels, onceSpans.pixels) << "angle " << c.angle << " reach " << reach;
        }
}

TEST(SoftwareRaster, TheVectorisedRowWritesRunsOfClearAndSolidPixelsAsThePlainLoop) {
    // Art's clear and solid parts come in runs: vectors of them all clear, all solid, or mixed
    // with soft pixels, under tints that keep solid solid or not.
    std::mt19937 rng(13);
    const raster::Tint tints[] = {{255, 255, 255, 255}, {255, 255, 255, 254}, {200, 90, 30, 255}, {115, 217, 255, 63}};
    std::vector<uint32_t> src(67), base(67);
    for (const raster::Tint& tint : tints)
        for (int round = 0; round < 200; ++round) {
            for (size_t i = 0; i < src.size();) {
                const uint32_t kind = rng() % 3;
                for (size_t end = std::min(src.size(), i + 1 + rng() % 12); i < end; ++i) {
                    const uint32_t p = rng();
                    src[i] = kind == 0 ? p & 0x00FFFFFFu : kind == 1 ? p | 0xFF000000u : p;
                }
            }
            for (uint32_t& p : base) p = rng();
            const int offset = static_cast<int>(rng() % 4), n = static_cast<int>(rng() % 64);
            std::vector<uint32_t> fast = base, plain = base;
            raster::PutRow(fast.data() + offset, src.data() + 3 - offset, n, tint, true);
            raster::PutRowPortable(plain.data() + offset, src.data() + 3 - offset, n, tint, true);
            ASSERT_EQ(fast, plain) << "round " << round << " alpha " << int{tint.a};
        }
}

TEST(SpriteCache, TurnedArtIsPreparedOnceStillAndDroppedWhenItChangesOrGoes) {
    engine::SpriteCache cache;
    cache.SetBudget(1 << 20);
    const Picture art = Noise(37, 29, 6);
    const raster::Box screen{0, 0, 200, 150};
    const raster::Tint lamp{255, 170, 40, 140};
    const raster::Polygon still = Turned(90.2f, 70.7f, 0.6f, 37, 29, {lamp, lamp, lamp, lamp});
    // Null until the polygon has been drawn just so for a few frames in a row, then the same
    // picture every frame.
    std::shared_ptr<const engine::SpriteCache::Picture> first;
    int firstFrame = -1;
    for (int frame = 0; frame < 12; ++frame) {
        cache.BeginFrame();
        auto picture = cache.Turned(art.image(), 1, still, screen);
        if (picture && !first) first = picture, firstFrame = frame;
        EXPECT_EQ(picture, first) << frame;
    }
    EXPECT_EQ(firstFrame, 8);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.pictures(), 1);
    EXPECT_EQ(first->x, still.bounds.x0);
    EXPECT_EQ(first->width, still.bounds.x1 - still.bounds.x0);
    // Turned further, tinted otherwise, moved, or with new pixels: not the same picture, and
    // not settled at once.
    const raster::Tint other{255, 170, 40, 141};
    const raster::Polygon changed[] = {Turned(90.2f, 70.7f, 0.61f, 37, 29, {lamp, lamp, lamp, lamp}),
                                       Turned(90.2f, 70.7f, 0.6f, 37, 29, {other, other, other, other}),
                                       Turned(91.2f, 70.7f, 0.6f, 37, 29, {lamp, lamp, lamp, lamp})};
    for (const raster::Polygon& p : changed) EXPECT_FALSE(cache.Turned(art.image(), 1, p, screen));
    EXPECT_FALSE(cache.Turned(art.image(), 2, still, screen));
    // Turning every frame never settles.
    for (int frame = 0; frame < 20; ++frame) {
        cache.BeginFrame();
        EXPECT_FALSE(cache.Turned(art.image(), 1, Turned(90.2f, 70.7f, 0.01f * frame, 37, 29, {lamp, lamp, lamp, lamp}), screen));
    }
    // No longer drawn (the turning frames above left it out): gone after a while.
    for (int frame = 0; frame < 40; ++frame) cache.BeginFrame();
    EXPECT_EQ(cache.pictures(), 0);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(SoftwareRaster, ShapesSharingAnEdgeCoverEachPixelOnce) {
    // Each shape is drawn alone, opaque, and the pixels it takes are counted.
    struct Shape {
        std::vector<std::pair<float, float>> corners;
    };
    // A quad split along its diagonal at fractional positions, and a fan of five triangles.
    std::vector<std::vector<Shape>> scenes;
    // The two triangles name the diagonal's ends in opposite order, so the rule for pixels on an
    // edge must not depend on the direction it is walked.
    scenes.push_back({Shape{{{3.3f, 2.7f}, {40.6f, 5.2f}, {35.1f, 30.9f}}}, Shape{{{3.3f, 2.7f}, {35.1f, 30.9f}, {6.4f, 28.45f}}}});
    std::vector<Shape> fan;
    const float cx = 24.25f, cy = 20.75f;
    for (int i = 0; i < 5; ++i) {
        // 1.2566371 is a fifth of a full turn. Neighbours compute their common corner from the
        // same angle and so get identical floats; the last triangle meets the first only up to
        // rounding.
        float a0 = static_cast<float>(i) * 1.2566371f, a1 = static_cast<float>(i + 1) * 1.2566371f;
        fan.push_back({{{cx, cy}, {cx + 17.3f * std::cos(a0), cy + 15.9f * std::sin(a0)}, {cx + 17.3f * std::cos(a1), cy + 15.9f * std::sin(a1)}}});
    }
    scenes.push_back(fan);
    for (size_t k = 0; k < scenes.size(); ++k) {
        std::vector<int> count(48 * 40, 0);
        for (const Shape& shape : scenes[k]) {
            Picture once(48, 40, 0xFF000000u);
            raster::Corner c[3];
            for (int i = 0; i < 3; ++i) c[i] = {shape.corners[i].first, shape.corners[i].second, 0, 0, {0, 0, 255, 255}};
            raster::Polygon p;
            ASSERT_TRUE(raster::Setup(c, 3, false, p));
            raster::Draw(once.target(), kAll, p, nullptr);
            // Blue is the low byte and starts at 0, so 255 there means that this shape covered the
            // pixel fully.
            for (size_t i = 0; i < once.pixels.size(); ++i) count[i] += (once.pixels[i] & 0xFF) == 255;
        }
        int twice = 0, covered = 0;
        for (int n : count) twice += n > 1, covered += n == 1;
        EXPECT_EQ(twice, 0) << "scene " << k;
        // Guards against passing with nothing drawn. The quad's area is about 850 pixels and the
        // fan's about 650, both well above 400.
        EXPECT_GT(covered, 400) << "scene " << k;
        // No gap inside: every pixel between two covered pixels of a row is covered (both
        // shapes are convex together).
        for (int y = 0; y < 40; ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < 48; ++x)
                if (count[static_cast<size_t>(y) * 48 + x]) last = x, first = first < 0 ? x : first;
            // An empty row leaves first at -1 and is skipped.
            for (int x = first; first >= 0 && x <= last; ++x)
                EXPECT_EQ(count[static_cast<size_t>(y) * 48 + x], 1) << "scene " << k << " gap at " << x << "," << y;
        }
    }
}

TEST(SoftwareRaster, TheVectorisedRowWritesWhatThePlainLoopWrites) {
    // Random pixels, a third of them with alpha 0 or 255 (art's clear and solid parts), rows of
    // every width up to 41 starting at every offset within a vector, under tints with edge values.
    std::mt19937 rng(11);
    auto pixel = [&] {
        uint32_t p = rng();
        switch (rng() % 6) {
            case 0: return p & 0x00FFFFFFu;
            case 1: return p | 0xFF000000u;
            default: return p;
        }
    };
    const raster::Tint tints[] = {{255, 255, 255, 255}, {255, 255, 255, 0}, {255, 255, 255, 1}, {0, 0, 0, 255},
                                  {255, 128, 7, 200}, {13, 255, 254, 255}, {200, 90, 30, 128}};
    std::vector<uint32_t> src(64), base(64);
    int rows = 0;
    for (const raster::Tint& tint : tints)
        for (bool blend : {true, false})
            for (int n = 0; n <= 41; ++n)
                for (int offset = 0; offset < 4; ++offset) {
                    for (uint32_t& p : src) p = pixel();
                    for (uint32_t& p : base) p = pixel();
                    std::vector<uint32_t> fast = base, plain = base;
                    raster::PutRow(fast.data() + offset, src.data() + 3 - offset, n, tint, blend);
                    raster::PutRowPortable(plain.data() + offset, src.data() + 3 - offset, n, tint, blend);
                    ASSERT_EQ(fast, plain) << "width " << n << " offset " << offset << " blend " << blend << " tint "
                                           << int{tint.r} << "," << int{tint.g} << "," << int{tint.b} << "," << int{tint.a};
                    ++rows;
                }
    EXPECT_EQ(rows, 7 * 2 * 42 * 4);
}

TEST(SoftwareRaster, TheVectorisedFilterWritesWhatThePlainLoopWrites) {
    // Random texels and taps (weights at their ends included), rows of every width up to 41, row
    // weights from 0 (one row alone) to 128.
    std::mt19937 rng(12);
    std::vector<uint32_t> r0(53), r1(53);
    std::vector<raster::Tap> taps(41);
    int rows = 0;
    for (int wy : {0, 1, 64, 127, 128})
        for (int n = 0; n <= 41; ++n)
            for (int repeat = 0; repeat < 3; ++repeat) {
                for (uint32_t& p : r0) p = rng();
                for (uint32_t& p : r1) p = rng();
                for (raster::Tap& t : taps) {
                    t.first = static_cast<int>(rng() % 52);
                    t.second = t.first + static_cast<int>(rng() % 2);
                    const int pick = static_cast<int>(rng() % 4);
                    t.weight = pick == 0 ? 0 : pick == 1 ? 127 : static_cast<int>(rng() % 128);
                }
                std::vector<uint32_t> fast(43, 0xABCDEF01u), plain = fast;
                raster::FilterRow(fast.data() + 1, r0.data(), r1.data(), taps.data(), n, wy);
                raster::FilterRowPortable(plain.data() + 1, r0.data(), r1.data(), taps.data(), n, wy);
                ASSERT_EQ(fast, plain) << "width " << n << " row weight " << wy;
                // Across then down, with a tap on one texel moved onto it and its neighbour
                // (weighing nothing towards that), as a scaled copy does it.
                std::vector<raster::Tap> beside = taps;
                for (raster::Tap& t : beside)
                    if (t.second == t.first) t = {t.first, t.first + 1, 0};
                std::vector<uint32_t> upper(41), lower(41), plainUpper(41), plainLower(41);
                raster::FilterAcross(upper.data(), r0.data(), beside.data(), n);
                raster::FilterAcross(lower.data(), r1.data(), beside.data(), n);
                raster::FilterAcrossPortable(plainUpper.data(), r0.data(), taps.data(), n);
                raster::FilterAcrossPortable(plainLower.data(), r1.data(), taps.data(), n);
                ASSERT_EQ(upper, plainUpper) << "width " << n;
                ASSERT_EQ(lower, plainLower) << "width " << n;
                std::vector<uint32_t> twoSteps(43, 0xABCDEF01u), twoPlain = twoSteps;
                raster::FilterDown(twoSteps.data() + 1, upper.data(), lower.data(), n, wy);
                raster::FilterDownPortable(twoPlain.data() + 1, plainUpper.data(), plainLower.data(), n, wy);
                ASSERT_EQ(twoSteps, plain) << "width " << n << " row weight " << wy;
                ASSERT_EQ(twoPlain, plain) << "width " << n << " row weight " << wy;
                ++rows;
            }
    EXPECT_EQ(rows, 5 * 42 * 3);
}

TEST(SoftwareRaster, AScaledCopyWritesEachRowFilteredAsTheFilterAndThePlainRowLoopWriteIt) {
    // Against a copy made row by row with the plain loops: blocks one texel wide or high
    // included, up and down, mirrored, tinted, clipped.
    const Picture src = Noise(40, 30, 8);
    struct Case {
        int block[4];
        int dx, dy, w, h;
        bool flipX, flipY;
        raster::Tint tint;
        bool blend;
        raster::Box clip;
    };
    const raster::Tint white{255, 255, 255, 255}, tinted{200, 90, 30, 140};
    const Case cases[] = {
        {{3, 2, 32, 24}, -4, 3, 57, 41, false, false, white, true, kAll},
        {{3, 2, 32, 24}, 5, -6, 19, 13, true, false, white, false, kAll},
        {{0, 0, 40, 30}, 0, 0, 61, 47, false, true, tinted, true, {7, 5, 50, 33}},
        {{0, 0, 40, 30}, 2, 2, 33, 23, true, true, tinted, false, kAll},
        {{10, 4, 1, 20}, 1, 1, 9, 30, false, false, white, true, kAll},
        {{10, 4, 20, 1}, 1, 1, 45, 7, false, true, white, false, kAll},
        {{-5, -3, 60, 50}, 0, 0, 64, 48, false, false, white, true, kAll},
    };
    for (const Case& c : cases) {
        Picture ours = Noise(64, 48, 9), plain = ours;
        raster::ScaledCopy(ours.target(), c.clip, src.image(), c.block, c.dx, c.dy, c.w, c.h, c.flipX, c.flipY, c.tint,
                           c.blend);
        // The reference: the block kept to the picture, taps as SDL's linear stretch places them.
        const int sx = std::max(0, c.block[0]), sy = std::max(0, c.block[1]);
        const int sw = std::min(src.width, c.block[0] + c.block[2]) - sx, sh = std::min(src.height, c.block[1] + c.block[3]) - sy;
        auto tap = [](int i, int n, int size) {
            const int64_t step = (int64_t{size} << 16) / n;
            const int64_t at = (int64_t{1} << 15) * size / n - (int64_t{1} << 15) + step * i;
            if (at < 0) return raster::Tap{0, 0, 0};
            const int index = static_cast<int>(at >> 16);
            if (index >= size - 1) return raster::Tap{size - 1, size - 1, 0};
            return raster::Tap{index, index + 1, static_cast<int>((at >> 9) & 127)};
        };
        const raster::Box box = raster::Box{c.dx, c.dy, c.dx + c.w, c.dy + c.h}.Intersect(c.clip).Intersect({0, 0, 64, 48});
        std::vector<raster::Tap> columns;
        for (int x = box.x0; x < box.x1; ++x) columns.push_back(tap(c.flipX ? c.w - 1 - (x - c.dx) : x - c.dx, c.w, sw));
        std::vector<uint32_t> texels(columns.size());
        for (int y = box.y0; y < box.y1; ++y) {
            const raster::Tap row = tap(c.flipY ? c.h - 1 - (y - c.dy) : y - c.dy, c.h, sh);
            const uint32_t* r0 = src.pixels.data() + static_cast<size_t>(sy + row.first) * 40 + sx;
            const uint32_t* r1 = src.pixels.data() + static_cast<size_t>(sy + row.second) * 40 + sx;
            raster::FilterRowPortable(texels.data(), r0, r1, columns.data(), static_cast<int>(columns.size()), row.weight);
            raster::PutRowPortable(plain.pixels.data() + static_cast<size_t>(y) * 64 + box.x0, texels.data(),
                                   static_cast<int>(texels.size()), c.tint, c.blend);
        }
        EXPECT_EQ(ours.pixels, plain.pixels) << c.w << "x" << c.h << " from " << c.block[2] << "x" << c.block[3];
    }
}

TEST(SoftwareFrame, ArtHiddenUnderSolidArtIsNotDrawnAndThePictureIsTheSame) {
    // Art with solid rows in its lower half (as a hill strip), drawn over others at full alpha,
    // stretched, mirrored and 1:1; the frame skips what it hides per tile, the picture must be
    // what every command drawn in turn makes.
    Picture hill = Noise(90, 60, 21), under = Noise(70, 50, 22);
    for (int y = 30; y < 60; ++y)
        for (int x = 0; x < 90; ++x) hill.pixels[static_cast<size_t>(y) * 90 + x] |= 0xFF000000u;
    raster::Image hillImage = hill.image();
    hillImage.solidTop = 30, hillImage.solidBottom = 60;
    const raster::Image underImage = under.image();
    const int whole[4] = {0, 0, 90, 60}, part[4] = {5, 10, 80, 45};
    const raster::Tint white{255, 255, 255, 255}, tinted{180, 200, 90, 255};
    struct Step {
        bool scaled;
        const int* block;
        int dx, dy, w, h, flip;
        raster::Tint tint;
    };
    const Step steps[] = {{true, whole, -20, -10, 300, 200, 0, white}, {false, whole, 40, 60, 90, 60, 0, tinted},
                          {true, part, 10, 90, 260, 150, 2, white},   {true, whole, -5, 100, 330, 70, 1, tinted}};
    for (int threads : {1, 3}) {
        Picture framed(257, 203), plain(257, 203);
        engine::SoftwareFrame frame(threads);
        frame.Clear(0xFF102030u);
        raster::Fill(plain.target(), kAll, 0xFF102030u);
        for (int round = 0; round < 2; ++round)
            for (const Step& st : steps) {
                // The art beneath, then the hill over it.
                frame.Copy(nullptr, underImage, 0, 0, 70, 50, st.dx + 30, st.dy + 40, white, true, kAll);
                raster::Copy(plain.target(), kAll, underImage, 0, 0, 70, 50, st.dx + 30, st.dy + 40, white, true);
                if (st.scaled) {
                    frame.ScaledCopy(nullptr, hillImage, st.block, st.dx, st.dy, st.w, st.h, st.flip, st.tint, true, kAll);
                    raster::ScaledCopy(plain.target(), kAll, hillImage, st.block, st.dx, st.dy, st.w, st.h, st.flip & 1,
                                       (st.flip & 2) != 0, st.tint, true);
                } else {
                    frame.Copy(nullptr, hillImage, 0, 0, st.w, st.h, st.dx, st.dy, st.tint, true, kAll);
                    raster::Copy(plain.target(), kAll, hillImage, 0, 0, st.w, st.h, st.dx, st.dy, st.tint, true);
                }
            }
        frame.Finish(framed.target());
        EXPECT_EQ(framed.pixels, plain.pixels) << threads << " threads";
    }
    // What a cover names is solid in the picture, and only solid rows make one.
    const raster::Box cover = raster::ScaledCover(kAll, hillImage, whole, 0, 0, 180, 120, false, white, true);
    EXPECT_EQ(cover.y0, 61);
    EXPECT_GE(cover.y1, 118);
    Picture scaled(180, 120);
    raster::ScaledCopy(scaled.target(), kAll, hillImage, whole, 0, 0, 180, 120, false, false, white, true);
    for (int y = cover.y0; y < cover.y1; ++y)
        for (int x = 0; x < 180; ++x) ASSERT_EQ(scaled.pixels[static_cast<size_t>(y) * 180 + x] >> 24, 0xFFu) << x << "," << y;
    EXPECT_TRUE(raster::ScaledCover(kAll, hillImage, whole, 0, 0, 180, 120, false, {255, 255, 255, 254}, true).empty());
    EXPECT_TRUE(raster::CopyCover(kAll, underImage, 0, 0, 70, 50, 0, 0, white, true).empty());
    const raster::Box copied = raster::CopyCover(kAll, underImage, 0, 0, 70, 50, 3, 4, white, false);
    EXPECT_TRUE(copied.x0 == 3 && copied.y0 == 4 && copied.x1 == 73 && copied.y1 == 54);
}

TEST(SoftwareRaster, AFrameLooksTheSameWhateverTheNumberOfThreads) {
    // Commands get only a view of these pixels and the target arrives with Finish, so art is
    // declared here to outlive every Finish call.
    const Picture art = Noise(37, 29, 3);
    auto record = [&](engine::SoftwareFrame& frame) {
        frame.Clear(0xFF203040u);
        frame.FillRect({-5, 10, 60, 30}, {250, 10, 10, 120}, kAll);
        frame.Copy(nullptr, art.image(), 0, 0, 37, 29, 50, -7, {255, 255, 255, 255}, true, kAll);
        // The copy spans 30 columns from x = 12, and the clip box, given as two corners, trims it
        // on both sides at 15 and 40.
        frame.Copy(nullptr, art.image(), 3, 4, 30, 20, 12, 60, {120, 200, 90, 200}, true, {15, 0, 40, 200});
        // Six overlapping, slightly transparent quads, each turned 0.7 radians further and moved
        // by (11, 7). Their overlaps depend on the drawing order, so a band that ran its commands
        // in another order would differ. The last centre, x = 105.3, lies past the right edge.
        for (int i = 0; i < 6; ++i) {
            float a = static_cast<float>(i) * 0.7f, c = std::cos(a), s = std::sin(a);
            raster::Corner k[4];
            const float lx[4] = {-20, 20, 20, -20}, ly[4] = {-14, -14, 14, 14};
            const float u[4] = {0, 37, 37, 0}, v[4] = {0, 0, 29, 29};
            for (int j = 0; j < 4; ++j)
                k[j] = {50.3f + 11 * i + lx[j] * c - ly[j] * s, 41.7f + 7 * i + lx[j] * s + ly[j] * c, u[j], v[j], {255, 220, 200, 230}};
            raster::Polygon p;
            ASSERT_TRUE(raster::Setup(k, 4, true, p));
            const raster::Image image = art.image();
            frame.Polygon(nullptr, &image, p, i == 3 ? raster::Box{30, 30, 90, 70} : kAll);
        }
    };
    // 87 rows do not divide evenly by five, so the work cannot be split into equal whole-row
    // bands.
    Picture one(101, 87), many(101, 87);
    engine::SoftwareFrame single(1), several(5);
    record(single);
    single.Finish(one.target());
    record(several);
    several.Finish(many.target());
    // Exact equality, with no tolerance: a seam or a different rounding at a band's edge counts as
    // a failure.
    EXPECT_EQ(one.pixels, many.pixels);
    EXPECT_TRUE(several.empty());
    // Drawn twice with the same frame: the frame forgot its commands and draws the new ones.
    Picture again(101, 87);
    record(several);
    several.Finish(again.target());
    EXPECT_EQ(again.pixels, many.pixels);
}

TEST(SoftwareFrame, FrameAfterFrameDrawsOnlyWhatChangedAndShowsWhatAWholeRedrawShows) {
    // A scene of copies, scaled copies, fills and turned polygons, changed a little from frame
    // to frame; each frame drawn over the last one must equal the same frame drawn from nothing.
    Picture art = Noise(37, 29, 5), other = Noise(64, 48, 6);
    struct Scene {
        int spriteX = 20;
        raster::Tint tint{255, 255, 255, 255};
        uint64_t artContent = 1;
        raster::Box clip{0, 0, 400, 300};
        float angle = 0.3f;
        int zoom = 60;
        bool extra = true;
    };
    auto record = [&](engine::SoftwareFrame& frame, const Scene& s) {
        raster::Image image = art.image(), second = other.image();
        image.content = s.artContent;
        second.content = 77;
        frame.Clear(0xFF102030u);
        frame.Copy(nullptr, second, 0, 0, 64, 48, 300, 200, {255, 255, 255, 255}, false, kAll);
        frame.FillRect({0, 250, 400, 300}, {40, 200, 40, 140}, kAll);
        frame.Copy(nullptr, image, 0, 0, 37, 29, s.spriteX, 30, s.tint, true, s.clip);
        const int block[4] = {2, 3, 60, 40};
        frame.ScaledCopy(nullptr, second, block, 150, 120, s.zoom, s.zoom * 2 / 3, 1, {255, 240, 220, 200}, true, kAll);
        if (s.extra) frame.Copy(nullptr, image, 5, 5, 20, 20, 330, 40, {255, 255, 255, 255}, true, kAll);
        const float c = std::cos(s.angle), n = std::sin(s.angle);
        raster::Corner k[4];
        const float lx[4] = {-30, 30, 30, -30}, ly[4] = {-20, -20, 20, 20};
        const float u[4] = {0, 37, 37, 0}, v[4] = {0, 0, 29, 29};
        for (int j = 0; j < 4; ++j) k[j] = {90 + lx[j] * c - ly[j] * n, 200 + lx[j] * n + ly[j] * c, u[j], v[j], {255, 200, 180, 230}};
        raster::Polygon p;
        ASSERT_TRUE(raster::Setup(k, 4, true, p));
        frame.Polygon(nullptr, &image, p, kAll);
    };
    // Each step changes one thing; the tiles it touches are all that may be drawn.
    struct Step {
        const char* what;
        void (*change)(Scene&, Picture&);
        int mostTiles;  // of 7 x 5
    };
    const Step steps[] = {
        {"nothing", [](Scene&, Picture&) {}, 0},
        {"a sprite moves by a pixel", [](Scene& s, Picture&) { s.spriteX += 1; }, 2},
        {"a sprite is tinted", [](Scene& s, Picture&) { s.tint = {255, 128, 128, 200}; }, 2},
        {"a clip narrows", [](Scene& s, Picture&) { s.clip = {0, 0, 40, 300}; }, 2},
        {"a polygon turns", [](Scene& s, Picture&) { s.angle += 0.01f; }, 4},
        {"a scaled copy zooms", [](Scene& s, Picture&) { s.zoom += 3; }, 6},
        {"a sprite goes", [](Scene& s, Picture&) { s.extra = false; }, 1},
        // Art made anew (a texture rasterised again, or painted): new content, new pixels.
        {"the art changes", [](Scene& s, Picture& a) {
             s.artContent = 2;
             for (uint32_t& px : a.pixels) px ^= 0x00FF00FFu;
         }, 35},
        {"nothing again", [](Scene&, Picture&) {}, 0},
    };
    engine::SoftwareFrame frame(3);
    Picture shown(400, 300);
    Scene scene;
    record(frame, scene);
    EXPECT_TRUE(frame.Finish(shown.target()));
    EXPECT_EQ(frame.drawnTiles(), frame.tiles());
    EXPECT_EQ(frame.tiles(), 7 * 5);
    for (const Step& step : steps) {
        step.change(scene, art);
        record(frame, scene);
        const bool drawn = frame.Finish(shown.target());
        EXPECT_EQ(drawn, step.mostTiles > 0) << step.what;
        EXPECT_LE(frame.drawnTiles(), step.mostTiles) << step.what;
        if (step.mostTiles > 0) {
            EXPECT_GT(frame.drawnTiles(), 0) << step.what;
        }
        engine::SoftwareFrame fresh(1);
        Picture whole(400, 300);
        record(fresh, scene);
        fresh.Finish(whole.target());
        EXPECT_EQ(shown.pixels, whole.pixels) << step.what;
    }
    // Told that the target was drawn into by others, the frame draws all of it again.
    frame.Invalidate();
    record(frame, scene);
    frame.Finish(shown.target());
    EXPECT_EQ(frame.drawnTiles(), frame.tiles());
}

#ifdef __linux__
TEST(SoftwareFrame, DrawsWithTheCoresTheProcessMayUseAndNoMoreThanFour) {
    // Each case runs on a thread of its own, pinned to that many of the cores it may use (as
    // taskset pins a process), so the test's own threads keep theirs.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cores.push_back(c);
    for (size_t pinned : {size_t{1}, size_t{2}, size_t{6}}) {
        if (pinned > cores.size()) continue;
        int usable = 0, drawing = 0, made = 0;
        std::thread probe([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (size_t i = 0; i < pinned; ++i) CPU_SET(cores[i], &set);
            if (sched_setaffinity(0, sizeof(set), &set) != 0) return;
            usable = engine::SoftwareFrame::UsableCores();
            drawing = engine::SoftwareFrame::DefaultThreads();
            made = engine::SoftwareFrame().threads();
        });
        probe.join();
        EXPECT_EQ(usable, static_cast<int>(pinned));
        EXPECT_EQ(drawing, std::min(4, static_cast<int>(pinned))) << pinned << " cores";
        EXPECT_EQ(made, drawing);
    }
}
#endif

TEST(SoftwareRaster, CornersThatAreNotNumbersOrFarAwayDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // 3e9 is finite but beyond the largest 32-bit int, 2147483647, and converting such a float to
    // int is undefined in C++. Setup has to refuse it just like nan and the infinities.
    const float bad[] = {nan, inf, -inf, 3e9f};
    for (float b : bad) {
        // One bad coordinate in one corner is enough for the whole polygon to be refused.
        raster::Corner c[3] = {{1, 1, 0, 0, {}}, {b, 5, 1, 0, {}}, {5, 9, 1, 1, {}}};
        raster::Polygon p;
        EXPECT_FALSE(raster::Setup(c, 3, true, p)) << b;
    }
    // A sliver that snaps to no area.
    raster::Corner sliver[3] = {{1.1f, 1, 0, 0, {}}, {1.2f, 30, 0, 1, {}}, {1.3f, 60, 1, 1, {}}};
    // Nearly 60 rows tall, yet its corners are almost in line: the exact area is only 0.05 of a
    // pixel.
    raster::Polygon p;
    EXPECT_FALSE(raster::Setup(sliver, 3, true, p));
    // Texture coordinates that are not numbers sample nothing outside the picture.
    const Picture art = Noise(8, 8, 4);
    // The positions are ordinary and only the texture coordinates are bad, so Setup may accept or
    // refuse this triangle. If it accepts, Draw has to cope with the coordinates.
    raster::Corner odd[3] = {{1, 1, nan, 0, {}}, {30, 2, inf, 0, {}}, {3, 30, 0, -inf, {}}};
    Picture out(32, 32);
    if (raster::Setup(odd, 3, true, p)) {
        const raster::Image image = art.image();
        raster::Draw(out.target(), kAll, p, &image);
    }
    SUCCEED();
}

}  // namespace
