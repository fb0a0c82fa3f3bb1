#include "platform/render/SoftwareRaster.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {

namespace {

// x / 255 rounded down, exact for every product of two bytes and their sums below 65536.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// The source colour (already tinted) over d.
inline uint32_t Over(uint32_t d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa) {
    uint32_t ia = 255 - sa;
    uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
    return Pack(sa + Div255(da * ia), Div255(sr * sa + dr * ia), Div255(sg * sa + dg * ia), Div255(sb * sa + db * ia));
}

// Writes s (tinted by t) into d, blended or as it is.
inline void Put(uint32_t& d, uint32_t s, Tint t, bool blend) {
    uint32_t sa = Div255((s >> 24) * t.a);
    if (blend && sa == 0) return;
    uint32_t sr = Div255(((s >> 16) & 0xFF) * t.r), sg = Div255(((s >> 8) & 0xFF) * t.g), sb = Div255((s & 0xFF) * t.b);
    if (!blend || sa == 255) d = Pack(sa, sr, sg, sb);
    else d = Over(d, sr, sg, sb, sa);
}

// Untinted source over d: most pixels of art are either clear or solid.
inline void PutUntinted(uint32_t& d, uint32_t s) {
    uint32_t sa = s >> 24;
    if (sa == 0) return;
    if (sa == 255) {
        d = s;
        return;
    }
    d = Over(d, (s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF, sa);
}

inline uint8_t Channel(const Plane& p, float x, float y) {
    float c = p.At(x, y);
    return static_cast<uint8_t>(!(c > 0) ? 0 : c >= 255 ? 255 : c + 0.5f);
}

// A plane through three corners' values of one attribute.
Plane Through(const double* x, const double* y, const double* value) {
    double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    double dx = ((value[1] - value[0]) * (y[2] - y[0]) - (value[2] - value[0]) * (y[1] - y[0])) / det;
    double dy = ((value[2] - value[0]) * (x[1] - x[0]) - (value[1] - value[0]) * (x[2] - x[0])) / det;
    return {static_cast<float>(value[0] - dx * x[0] - dy * y[0]), static_cast<float>(dx), static_cast<float>(dy)};
}

#if defined(__SSE2__)
// Div255 on eight 16-bit lanes (every sum below stays under 65536).
inline __m128i Div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels in 16-bit lanes (b, g, r, a each) of source s over d, as Over does. Written as one
// formula for every lane, alpha included: a lane is (s * m + d * (255 - sa)) / 255, m being sa
// for the colours and 255 for alpha; and at sa = 0 and 255 it gives d and s, as the scalar
// loops' shortcuts do.
inline __m128i Over2(__m128i s, __m128i d) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i m = _mm_or_si128(alpha, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(s, m), _mm_mullo_epi16(d, ia)));
}
#endif

}  // namespace

void PutRowPortable(uint32_t* d, const uint32_t* s, int n, Tint tint, bool blend) {
    if (tint.white()) {
        if (!blend) std::memcpy(d, s, static_cast<size_t>(std::max(0, n)) * sizeof(uint32_t));
        else
            for (int i = 0; i < n; ++i) PutUntinted(d[i], s[i]);
    } else {
        for (int i = 0; i < n; ++i) Put(d[i], s[i], tint, blend);
    }
}

void PutRow(uint32_t* d, const uint32_t* s, int n, Tint tint, bool blend) {
#if defined(__SSE2__)
    const bool white = tint.white();
    if (white && !blend) {
        PutRowPortable(d, s, n, tint, blend);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_set_epi16(tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b);
    int i = 0;
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (blend) {
            // Four clear texels leave d as it is, four solid untinted ones replace it: what the
            // blend gives at alpha 0 and 255, without the arithmetic (beams and turned art are
            // mostly one or the other).
            const __m128i a = _mm_and_si128(sp, alphas);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
            if (white && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphas)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
                continue;
            }
        }
        __m128i lo = _mm_unpacklo_epi8(sp, zero), hi = _mm_unpackhi_epi8(sp, zero);
        if (!white) {
            lo = Div255x8(_mm_mullo_epi16(lo, t));
            hi = Div255x8(_mm_mullo_epi16(hi, t));
        }
        if (blend) {
            const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            lo = Over2(lo, _mm_unpacklo_epi8(dp, zero));
            hi = Over2(hi, _mm_unpackhi_epi8(dp, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
    PutRowPortable(d + i, s + i, n - i, tint, blend);
#else
    PutRowPortable(d, s, n, tint, blend);
#endif
}

Box Box::Intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

void Fill(const Pixels& dst, Box box, uint32_t argb) {
    box = box.Intersect({0, 0, dst.width, dst.height});
    if (box.empty()) return;
    for (int y = box.y0; y < box.y1; ++y) {
        uint32_t* row = dst.data + static_cast<size_t>(y) * dst.pitch;
        std::fill(row + box.x0, row + box.x1, argb);
    }
}

void BlendFill(const Pixels& dst, Box box, Tint color) {
    box = box.Intersect({0, 0, dst.width, dst.height});
    if (box.empty() || color.a == 0) return;
    if (color.a == 255) {
        Fill(dst, box, Pack(255, color.r, color.g, color.b));
        return;
    }
    // The colour as a row of pixels, blended over each row of the box.
    thread_local std::vector<uint32_t> source;
    source.assign(static_cast<size_t>(box.x1 - box.x0), Pack(color.a, color.r, color.g, color.b));
    for (int y = box.y0; y < box.y1; ++y) {
        uint32_t* row = dst.data + static_cast<size_t>(y) * dst.pitch;
        PutRow(row + box.x0, source.data(), box.x1 - box.x0, {}, true);
    }
}

void Copy(const Pixels& dst, Box clip, const Image& src, int sx, int sy, int w, int h, int dx, int dy, Tint tint,
          bool blend) {
    // The block keeps to its source picture, the target and the clip.
    int x0 = std::max(dx, dx - sx), y0 = std::max(dy, dy - sy);
    int x1 = std::min(dx + w, dx - sx + src.width), y1 = std::min(dy + h, dy - sy + src.height);
    Box box = Box{x0, y0, x1, y1}.Intersect(clip).Intersect({0, 0, dst.width, dst.height});
    if (box.empty() || (blend && tint.a == 0)) return;
    const int n = box.x1 - box.x0;
    // Blending a clear pixel (tinted or not) leaves the target as it was.
    const RowSpan* shown = blend ? src.shown : nullptr;
    for (int y = box.y0; y < box.y1; ++y) {
        const int sourceRow = y - dy + sy;
        const uint32_t* s = src.data + static_cast<size_t>(sourceRow) * src.pitch + (box.x0 - dx + sx);
        uint32_t* d = dst.data + static_cast<size_t>(y) * dst.pitch + box.x0;
        if (!shown) {
            PutRow(d, s, n, tint, blend);
            continue;
        }
        // The row's shown columns, as offsets into this stretch of it.
        const int first = std::max(0, shown[sourceRow].first - (box.x0 - dx + sx));
        const int end = std::min(n, shown[sourceRow].end - (box.x0 - dx + sx));
        if (first < end) PutRow(d + first, s + first, end - first, tint, blend);
    }
}

void FindShown(const uint32_t* data, int width, int height, int pitch, RowSpan* out) {
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = data + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        int first = 0, end = width;
        while (first < end && (row[first] >> 24) == 0) ++first;
        while (end > first && (row[end - 1] >> 24) == 0) --end;
        out[y] = first < end ? RowSpan{first, end} : RowSpan{};
    }
}

namespace {
// Rows y0 to y1 of box (clamped to it).
Box Rows(Box box, int y0, int y1) { return {box.x0, std::max(box.y0, y0), box.x1, std::min(box.y1, y1)}; }
}  // namespace

Box CopyCover(Box clip, const Image& src, int sx, int sy, int w, int h, int dx, int dy, Tint tint, bool blend) {
    const Box written = Box{std::max(dx, dx - sx), std::max(dy, dy - sy), std::min(dx + w, dx - sx + src.width),
                            std::min(dy + h, dy - sy + src.height)}.Intersect(clip);
    if (!blend) return written;
    // A solid texel blended at full alpha (tinted or not) replaces what was there.
    if (tint.a != 255 || src.solidBottom <= src.solidTop) return {};
    return Rows(written, dy - sy + src.solidTop, dy - sy + src.solidBottom);
}

namespace {

// Where pixel i of n across a stretch of size texels samples (SDL's linear stretch weighs in
// sevenths bits too). Centres map to centres; before the first and past the last centre, the
// edge texel.
Tap TapOf(int i, int n, int size) {
    const int64_t step = (int64_t{size} << 16) / n;
    const int64_t at = (int64_t{1} << 15) * size / n - (int64_t{1} << 15) + step * i;
    if (at < 0) return {0, 0, 0};
    const int index = static_cast<int>(at >> 16);
    if (index >= size - 1) return {size - 1, size - 1, 0};
    return {index, index + 1, static_cast<int>((at >> 9) & 127)};
}

// a and b weighed w / 128 towards b, all four channels at once, two in each half of a word
// (a product fits in 16 bits).
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 128 - w;
    uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 7) & 0xFF00FFu;
    uint32_t ag = ((((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w) >> 7) & 0xFF00FFu;
    return rb | (ag << 8);
}

#if defined(__SSE2__)
// Lerp on two pixels in 16-bit lanes, w the weight of b in each lane (a sum stays below 32768).
inline __m128i Lerp2(__m128i a, __m128i b, __m128i w) {
    const __m128i v = _mm_sub_epi16(_mm_set1_epi16(128), w);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, v), _mm_mullo_epi16(b, w)), 7);
}
#endif

}  // namespace

void FilterRowPortable(uint32_t* out, const uint32_t* r0, const uint32_t* r1, const Tap* taps, int n, int wy) {
    const uint32_t w = static_cast<uint32_t>(wy);
    for (int i = 0; i < n; ++i) {
        const Tap& t = taps[i];
        const uint32_t wx = static_cast<uint32_t>(t.weight);
        out[i] = Lerp(r0[t.first], r0[t.second], wx);
        if (w) out[i] = Lerp(out[i], Lerp(r1[t.first], r1[t.second], wx), w);
    }
}

void FilterRow(uint32_t* out, const uint32_t* r0, const uint32_t* r1, const Tap* taps, int n, int wy) {
#if defined(__SSE2__)
    // Four pixels at a time: their texels gathered, then weighed in 16-bit lanes. Weighing by 0
    // gives the first texel exactly, so the rows are always mixed, as the loop mixes them only
    // when wy is not 0.
    const __m128i zero = _mm_setzero_si128();
    const __m128i down = _mm_set1_epi16(static_cast<int16_t>(wy));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Tap* t = taps + i;
        const __m128i a = _mm_set_epi32(static_cast<int>(r0[t[3].first]), static_cast<int>(r0[t[2].first]),
                                        static_cast<int>(r0[t[1].first]), static_cast<int>(r0[t[0].first]));
        const __m128i b = _mm_set_epi32(static_cast<int>(r0[t[3].second]), static_cast<int>(r0[t[2].second]),
                                        static_cast<int>(r0[t[1].second]), static_cast<int>(r0[t[0].second]));
        const __m128i c = _mm_set_epi32(static_cast<int>(r1[t[3].first]), static_cast<int>(r1[t[2].first]),
                                        static_cast<int>(r1[t[1].first]), static_cast<int>(r1[t[0].first]));
        const __m128i d = _mm_set_epi32(static_cast<int>(r1[t[3].second]), static_cast<int>(r1[t[2].second]),
                                        static_cast<int>(r1[t[1].second]), static_cast<int>(r1[t[0].second]));
        // Each pixel's weight in its four lanes: w0 x4 w1 x4 (low pixels), w2 x4 w3 x4 (high).
        const __m128i w = _mm_set_epi32(t[3].weight, t[2].weight, t[1].weight, t[0].weight);
        const __m128i w16 = _mm_packs_epi32(w, w);
        const __m128i pairs = _mm_unpacklo_epi16(w16, w16);
        const __m128i wlo = _mm_unpacklo_epi32(pairs, pairs), whi = _mm_unpackhi_epi32(pairs, pairs);
        const __m128i topLo = Lerp2(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), wlo);
        const __m128i topHi = Lerp2(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), whi);
        const __m128i bottomLo = Lerp2(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero), wlo);
        const __m128i bottomHi = Lerp2(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero), whi);
        const __m128i lo = Lerp2(topLo, bottomLo, down), hi = Lerp2(topHi, bottomHi, down);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    FilterRowPortable(out + i, r0, r1, taps + i, n - i, wy);
#else
    FilterRowPortable(out, r0, r1, taps, n, wy);
#endif
}

void FilterAcrossPortable(uint32_t* out, const uint32_t* row, const Tap* taps, int n) {
    for (int i = 0; i < n; ++i) out[i] = Lerp(row[taps[i].first], row[taps[i].second], static_cast<uint32_t>(taps[i].weight));
}

void FilterAcross(uint32_t* out, const uint32_t* row, const Tap* taps, int n) {
#if defined(__SSE2__)
    // The two texels of a pixel lie side by side: one load each. Two pixels a register, each
    // weighed in its half (first texel's lanes by 128 - w, second's by w), the halves then summed.
    const __m128i zero = _mm_setzero_si128();
    auto weights = [](const Tap& t) {
        const auto v = static_cast<int16_t>(128 - t.weight), w = static_cast<int16_t>(t.weight);
        return _mm_set_epi16(w, w, w, w, v, v, v, v);
    };
    auto pair = [&](const Tap& a, const Tap& b) {
        const __m128i texels = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a.first)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + b.first)));
        const __m128i x = _mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), weights(a));
        const __m128i y = _mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), weights(b));
        const __m128i sums = _mm_unpacklo_epi64(_mm_add_epi16(x, _mm_srli_si128(x, 8)), _mm_add_epi16(y, _mm_srli_si128(y, 8)));
        return _mm_srli_epi16(sums, 7);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Tap* t = taps + i;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(pair(t[0], t[1]), pair(t[2], t[3])));
    }
    FilterAcrossPortable(out + i, row, taps + i, n - i);
#else
    FilterAcrossPortable(out, row, taps, n);
#endif
}

void FilterDownPortable(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int n, int wy) {
    for (int i = 0; i < n; ++i) out[i] = Lerp(upper[i], lower[i], static_cast<uint32_t>(wy));
}

void FilterDown(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int n, int wy) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_set1_epi16(static_cast<int16_t>(wy));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        const __m128i lo = Lerp2(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), w);
        const __m128i hi = Lerp2(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    FilterDownPortable(out + i, upper + i, lower + i, n - i, wy);
#else
    FilterDownPortable(out, upper, lower, n, wy);
#endif
}

void ScaledCopy(const Pixels& dst, Box clip, const Image& src, const int block[4], int dx, int dy, int w, int h,
                bool flipX, bool flipY, Tint tint, bool blend) {
    // The block keeps to its source picture.
    const int sx = std::max(0, block[0]), sy = std::max(0, block[1]);
    const int sw = std::min(src.width, block[0] + block[2]) - sx, sh = std::min(src.height, block[1] + block[3]) - sy;
    Box box = Box{dx, dy, dx + w, dy + h}.Intersect(clip).Intersect({0, 0, dst.width, dst.height});
    if (box.empty() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || (blend && tint.a == 0)) return;
    // Linear filtering as SDL stretches (then mirrors) a scaled copy, each pixel from the four
    // texels around its centre: each of the two rows filtered across, then the two mixed down.
    // The columns' taps are the same on every row. A tap on one texel (the edges) becomes one
    // on it and its neighbour weighing all or nothing towards it, the same to the bit, so that
    // the texels of every tap lie side by side.
    const int n = box.x1 - box.x0;
    thread_local std::vector<Tap> columns;
    columns.resize(static_cast<size_t>(n));
    for (int x = box.x0; x < box.x1; ++x) {
        int i = x - dx;
        Tap t = TapOf(flipX ? w - 1 - i : i, w, sw);
        if (sw > 1 && t.second == t.first) t = t.first + 1 < sw ? Tap{t.first, t.first + 1, 0} : Tap{t.first - 1, t.first, 128};
        columns[static_cast<size_t>(x - box.x0)] = t;
    }
    // A source row filtered across serves the next pixel row too, most often (the rows of a
    // stretch share a texel row with the row below): the last two are kept.
    struct Across {
        int row = -1;
        std::vector<uint32_t> pixels;
    };
    thread_local Across kept[2];
    thread_local std::vector<uint32_t> texels;
    for (Across& k : kept) {
        k.row = -1;
        k.pixels.resize(static_cast<size_t>(n));
    }
    texels.resize(static_cast<size_t>(n));
    auto across = [&](int row, int other) -> const uint32_t* {
        for (Across& k : kept)
            if (k.row == row) return k.pixels.data();
        Across& k = kept[0].row == other ? kept[1] : kept[0];
        k.row = row;
        const uint32_t* texelRow = src.data + static_cast<size_t>(sy + row) * src.pitch + sx;
        if (sw > 1) FilterAcross(k.pixels.data(), texelRow, columns.data(), n);
        else FilterAcrossPortable(k.pixels.data(), texelRow, columns.data(), n);
        return k.pixels.data();
    };
    for (int y = box.y0; y < box.y1; ++y) {
        int j = y - dy;
        const Tap row = TapOf(flipY ? h - 1 - j : j, h, sh);
        uint32_t* d = dst.data + static_cast<size_t>(y) * dst.pitch + box.x0;
        const uint32_t* upper = across(row.first, row.second);
        // Written as they are: filtered straight into the target.
        const bool direct = !blend && tint.white();
        const uint32_t* filtered = upper;
        if (row.weight != 0) {
            const uint32_t* lower = across(row.second, row.first);
            FilterDown(direct ? d : texels.data(), upper, lower, n, row.weight);
            filtered = direct ? d : texels.data();
        }
        if (direct) {
            if (filtered != d) std::memcpy(d, filtered, static_cast<size_t>(n) * sizeof(uint32_t));
        } else {
            PutRow(d, filtered, n, tint, blend);
        }
    }
}

Box ScaledCover(Box clip, const Image& src, const int block[4], int dx, int dy, int w, int h, bool flipY, Tint tint,
                bool blend) {
    const int sy = std::max(0, block[1]);
    const int sw = std::min(src.width, block[0] + block[2]) - std::max(0, block[0]);
    const int sh = std::min(src.height, block[1] + block[3]) - sy;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return {};
    const Box written = Box{dx, dy, dx + w, dy + h}.Intersect(clip);
    if (!blend) return written;
    // Every texel a solid row's (both rows a pixel mixes): blended at full alpha, it replaces
    // what was there, filtered or not.
    const int top = std::max(0, src.solidTop - sy), bottom = std::min(sh, src.solidBottom - sy);
    if (tint.a != 255 || bottom <= top) return {};
    // Both rows a pixel mixes only grow down the stretch: the rows within [top, bottom) are
    // those from the first whose upper row is in to the first whose lower row is out.
    auto firstWhere = [&](auto pred) {
        int lo = 0, hi = h;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (pred(TapOf(mid, h, sh))) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    };
    const int from = firstWhere([&](const Tap& t) { return t.first >= top; });
    const int to = firstWhere([&](const Tap& t) { return t.second >= bottom; });
    if (to <= from) return {};
    // Mirrored upside down, row j shows the stretch's row h - 1 - j.
    return flipY ? Rows(written, dy + h - to, dy + h - from) : Rows(written, dy + from, dy + to);
}

bool Setup(const Corner* c, int count, bool textured, Polygon& p) {
    if (count < 3 || count > Polygon::kMaxCorners) return false;
    // Corners sit on half pixels, as SDL's triangle filler places them, so the edges fall on
    // the same pixels on both paths.
    auto snap = [](float z) { return std::floor(z * 2) / 2; };
    for (int i = 0; i < count; ++i) {
        p.x[i] = snap(c[i].x);
        p.y[i] = snap(c[i].y);
        // Far beyond any screen, pixel sums would overflow; nothing real is drawn there.
        if (!(std::abs(p.x[i]) < 1e7f) || !(std::abs(p.y[i]) < 1e7f)) return false;
    }
    // The three corners spanning the largest triangle give the steadiest planes.
    int best[3] = {0, 1, 2};
    double bestArea = 0;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            for (int k = j + 1; k < count; ++k) {
                double area = std::abs((double{p.x[j]} - p.x[i]) * (double{p.y[k]} - p.y[i]) -
                                       (double{p.x[k]} - p.x[i]) * (double{p.y[j]} - p.y[i]));
                if (area > bestArea) bestArea = area, best[0] = i, best[1] = j, best[2] = k;
            }
    if (!(bestArea > 1e-6)) return false;
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) x[i] = p.x[best[i]], y[i] = p.y[best[i]];
    auto plane = [&](auto get) {
        double value[3];
        for (int i = 0; i < 3; ++i) value[i] = get(c[best[i]]);
        return Through(x, y, value);
    };
    p.count = count;
    float minX = p.x[0], maxX = minX, minY = p.y[0], maxY = minY;
    for (int i = 0; i < count; ++i) {
        minX = std::min(minX, p.x[i]);
        maxX = std::max(maxX, p.x[i]);
        minY = std::min(minY, p.y[i]);
        maxY = std::max(maxY, p.y[i]);
    }
    // Pixels whose centres lie within the corners' span.
    auto first = [](float lo) { return static_cast<int>(std::ceil(lo - 0.5f)); };
    p.bounds = {first(minX), first(minY), first(maxX) + 1, first(maxY) + 1};
    p.textured = textured;
    if (textured) {
        p.u = plane([](const Corner& k) { return double{k.u}; });
        p.v = plane([](const Corner& k) { return double{k.v}; });
    }
    p.oneColor = true;
    for (int i = 1; i < count; ++i) {
        const Tint &a = c[i].color, &b = c[0].color;
        p.oneColor = p.oneColor && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
    p.color = c[0].color;
    if (!p.oneColor) {
        p.r = plane([](const Corner& k) { return static_cast<double>(k.color.r); });
        p.g = plane([](const Corner& k) { return static_cast<double>(k.color.g); });
        p.b = plane([](const Corner& k) { return static_cast<double>(k.color.b); });
        p.a = plane([](const Corner& k) { return static_cast<double>(k.color.a); });
    }
    return true;
}

namespace {

// Draws p within clip into the pixels of area, whose top left pixel is at out (pitch pixels a
// row): blended, or each covered pixel set to its tinted texel as it is.
void DrawInto(uint32_t* out, int pitch, Box area, Box clip, const Polygon& p, const Image* src, bool blend) {
    Box box = p.bounds.Intersect(clip).Intersect(area);
    if (box.empty() || p.count < 3) return;
    if (p.oneColor && p.color.a == 0) return;
    const bool textured = p.textured && src && src->data && src->width > 0 && src->height > 0;
    const int n = p.count;
    if (textured && !std::isfinite(p.u.dx + p.v.dx)) return;
    thread_local std::vector<uint32_t> row;
    for (int y = box.y0; y < box.y1; ++y) {
        // Where the row's centre line enters and leaves the polygon; each edge holds its top end
        // and not its bottom one, so shapes that share an edge never both take a row.
        const float yc = static_cast<float>(y) + 0.5f;
        float lo = 1e30f, hi = -1e30f;
        for (int i = 0; i < n; ++i) {
            int j = i + 1 == n ? 0 : i + 1;
            // Taken from its upper end, so both shapes along an edge find the same x.
            int top = p.y[i] <= p.y[j] ? i : j, bottom = top == i ? j : i;
            float ya = p.y[top], yb = p.y[bottom];
            if (ya <= yc && yc < yb) {
                float x = p.x[top] + (yc - ya) * (p.x[bottom] - p.x[top]) / (yb - ya);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        if (lo > hi) continue;
        int x0 = std::max(box.x0, static_cast<int>(std::ceil(lo - 0.5f)));
        int x1 = std::min(box.x1, static_cast<int>(std::ceil(hi - 0.5f)));
        if (x1 <= x0) continue;
        // d[x - area.x0] is the pixel at x of this row.
        uint32_t* d = out + static_cast<ptrdiff_t>(y - area.y0) * pitch;
        const float xc = static_cast<float>(x0) + 0.5f;
        auto colorAt = [&](int x) -> Tint {
            if (p.oneColor) return p.color;
            const float fx = static_cast<float>(x) + 0.5f;
            return {Channel(p.r, fx, yc), Channel(p.g, fx, yc), Channel(p.b, fx, yc), Channel(p.a, fx, yc)};
        };
        if (!textured) {
            // A shape without texture is its colour on white.
            if (p.oneColor) {
                row.assign(static_cast<size_t>(x1 - x0), 0xFFFFFFFFu);
                PutRow(d + (x0 - area.x0), row.data(), x1 - x0, p.color, blend);
            } else {
                for (int x = x0; x < x1; ++x) Put(d[x - area.x0], 0xFFFFFFFFu, colorAt(x), blend);
            }
            continue;
        }
        // Texel coordinates step in fixed point (32 bits of fraction: a row of any width stays
        // within a millionth of a texel of the exact value).
        constexpr double kOne = 4294967296.0;
        const double u0 = p.u.At(xc, yc), v0 = p.v.At(xc, yc);
        if (!std::isfinite(u0) || !std::isfinite(v0)) continue;
        auto fixed = [&](double z, int size) {
            return static_cast<int64_t>(std::clamp(z, -4.0 * size - 4, 4.0 * size + 4) * kOne);
        };
        int64_t u = fixed(u0, src->width), v = fixed(v0, src->height);
        const int64_t du = fixed(p.u.dx, src->width), dv = fixed(p.v.dx, src->height);
        const int64_t maxU = static_cast<int64_t>(src->width - 1), maxV = static_cast<int64_t>(src->height - 1);
        auto texel = [&]() {
            int64_t tx = std::clamp<int64_t>(u >> 32, 0, maxU), ty = std::clamp<int64_t>(v >> 32, 0, maxV);
            return src->data[static_cast<size_t>(ty) * static_cast<size_t>(src->pitch) + static_cast<size_t>(tx)];
        };
        if (blend && src->shown) {
            // A texel outside its row's shown span is clear and blends to nothing: the row's
            // clear ends (a beam's or a turned limb's corners) are found from the spans alone,
            // without reading the texels.
            auto clear = [&](int64_t cu, int64_t cv) {
                const int64_t tx = std::clamp<int64_t>(cu >> 32, 0, maxU), ty = std::clamp<int64_t>(cv >> 32, 0, maxV);
                const RowSpan& span = src->shown[ty];
                return tx < span.first || tx >= span.end;
            };
            int first = 0, end = x1 - x0;
            for (; first < end && clear(u, v); ++first) u += du, v += dv;
            for (int64_t lu = u + du * (end - first - 1), lv = v + dv * (end - first - 1); end > first && clear(lu, lv);
                 --end)
                lu -= du, lv -= dv;
            x1 = x0 + end;
            x0 += first;
            if (x1 <= x0) continue;
        }
        if (p.oneColor) {
            // The row's texels first, then blended as a copy blends them. Coordinates step
            // evenly, so when both ends of the row fall within the texture every texel between
            // does too and none needs clamping.
            const int count = x1 - x0;
            row.resize(static_cast<size_t>(count));
            const int64_t lastU = u + du * (count - 1), lastV = v + dv * (count - 1);
            auto inside = [](int64_t z, int64_t most) { return z >= 0 && (z >> 32) <= most; };
            if (inside(u, maxU) && inside(lastU, maxU) && inside(v, maxV) && inside(lastV, maxV)) {
                const uint32_t* data = src->data;
                const size_t pitch = static_cast<size_t>(src->pitch);
                for (uint32_t& t : row) {
                    t = data[static_cast<size_t>(v >> 32) * pitch + static_cast<size_t>(u >> 32)];
                    u += du;
                    v += dv;
                }
            } else {
                for (uint32_t& t : row) {
                    t = texel();
                    u += du;
                    v += dv;
                }
            }
            PutRow(d + (x0 - area.x0), row.data(), x1 - x0, p.color, blend);
        } else {
            for (int x = x0; x < x1; ++x, u += du, v += dv) {
                uint32_t s = texel();
                if ((s >> 24) != 0) Put(d[x - area.x0], s, colorAt(x), blend);
            }
        }
    }
}

}  // namespace

void Draw(const Pixels& dst, Box clip, const Polygon& p, const Image* src) {
    DrawInto(dst.data, dst.pitch, {0, 0, dst.width, dst.height}, clip, p, src, true);
}

void DrawUnblended(uint32_t* out, Box area, const Polygon& p, const Image* src) {
    const int w = area.x1 - area.x0;
    if (area.empty()) return;
    std::fill(out, out + static_cast<size_t>(w) * static_cast<size_t>(area.y1 - area.y0), 0u);
    DrawInto(out, w, area, area, p, src, false);
}

}  // namespace engine::raster
