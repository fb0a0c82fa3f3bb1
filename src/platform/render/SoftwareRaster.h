#pragma once
// Drawing into packed ARGB8888 pixels on the CPU: the few operations the software drawing path
// needs, each limited to a box of the target so that several threads can draw one frame at once,
// each into its own band of rows.
//
// Blending follows SDL's "blend" mode, so both drawing paths show the same picture: the tint
// multiplies the source first (as SDL's colour and alpha mods do), then
//   colour = src * a + dst * (1 - a),   alpha = a + dst alpha * (1 - a).
// Pixel centres sit at half pixels; a polygon covers the pixels whose centres lie inside it (top
// and left edges in, bottom and right edges out, so neighbouring shapes never share a pixel).
// Its corners are placed on half pixels first, as SDL's triangle filler places them.
#include <cstdint>

namespace engine::raster {

// The target: rows from the top, pitch in pixels.
struct Pixels {
    uint32_t* data = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// The columns first to end (half-open) of a row of a picture outside which every pixel is clear
// (first = end when the whole row is).
struct RowSpan {
    int first = 0, end = 0;
};

// A picture to copy from: rows from the top, pitch in pixels. content names its pixels: two
// images with the same non-zero content hold the same pixels (a texture's content version), so a
// frame can tell that a command draws what it drew the frame before; 0 when unknown. Rows
// solidTop to solidBottom (half-open) are opaque from edge to edge: what is drawn of them hides
// what lies beneath (none when they are equal). shown, when there, holds each row's RowSpan:
// blending skips the clear ends of rows (turned art's corners) without reading them.
struct Image {
    const uint32_t* data = nullptr;
    int width = 0, height = 0, pitch = 0;
    uint64_t content = 0;
    int solidTop = 0, solidBottom = 0;
    const RowSpan* shown = nullptr;
};

// The RowSpan of each of the height rows of the picture at data (width pixels, pitch a row)
// into out.
void FindShown(const uint32_t* data, int width, int height, int pitch, RowSpan* out);

// A half-open box of pixels.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool Contains(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
    Box Intersect(const Box& o) const;
};

struct Tint {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool white() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

// Writes n source pixels s, tinted by tint, into d: blended, or as they are when blend is false.
// Vectorised where the machine has SSE2; PutRowPortable is the plain loop, the same to the bit.
void PutRow(uint32_t* d, const uint32_t* s, int n, Tint tint, bool blend);
void PutRowPortable(uint32_t* d, const uint32_t* s, int n, Tint tint, bool blend);

// Overwrites the box with argb.
void Fill(const Pixels& dst, Box box, uint32_t argb);
// Blends color over the box.
void BlendFill(const Pixels& dst, Box box, Tint color);
// Copies the w x h block of src at (sx, sy) to (dx, dy), tinted, only where it meets clip;
// blended, or written as it is (tint included) when blend is false.
void Copy(const Pixels& dst, Box clip, const Image& src, int sx, int sy, int w, int h, int dx, int dy, Tint tint,
          bool blend);
// The pixels that Copy, given the same, leaves opaque or writes as they are whatever was there:
// what was drawn beneath them does not show. A box of them (often empty).
Box CopyCover(Box clip, const Image& src, int sx, int sy, int w, int h, int dx, int dy, Tint tint, bool blend);

// One pixel of a linear filter across a row: the texel before the pixel's centre, the one after,
// and the weight of the latter in 1/128ths.
struct Tap {
    int first = 0, second = 0, weight = 0;
};
// Writes n filtered pixels to out: texels first and second of row r0 weighed by each tap, then
// weighed wy / 128 towards the same of row r1 (wy 0 to 128). Vectorised where the machine has
// SSE2; FilterRowPortable is the plain loop, the same to the bit.
void FilterRow(uint32_t* out, const uint32_t* r0, const uint32_t* r1, const Tap* taps, int n, int wy);
void FilterRowPortable(uint32_t* out, const uint32_t* r0, const uint32_t* r1, const Tap* taps, int n, int wy);

// The two steps of FilterRow apart: n pixels of one texel row filtered across by taps, then two
// such rows mixed down, wy / 128 towards lower. Vectorised where the machine has SSE2;
// FilterAcross takes only taps whose texels lie side by side (second = first + 1), the Portable
// loops any, the same to the bit; and the two steps give what FilterRow gives.
void FilterAcross(uint32_t* out, const uint32_t* row, const Tap* taps, int n);
void FilterAcrossPortable(uint32_t* out, const uint32_t* row, const Tap* taps, int n);
void FilterDown(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int n, int wy);
void FilterDownPortable(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int n, int wy);

// Copies the block (x, y, w, h) of src scaled to the w x h box at (dx, dy), filtered linearly as
// SDL's stretch filters, then mirrored across when flipX, upside down when flipY; tinted and
// blended as Copy. For art whose size changes every frame (a zoom): no stretched picture is made.
void ScaledCopy(const Pixels& dst, Box clip, const Image& src, const int block[4], int dx, int dy, int w, int h,
                bool flipX, bool flipY, Tint tint, bool blend);
// As CopyCover, for ScaledCopy: the rows whose texels all come from the solid rows of src.
Box ScaledCover(Box clip, const Image& src, const int block[4], int dx, int dy, int w, int h, bool flipY, Tint tint,
                bool blend);

// A value that varies linearly over the screen: at pixel (x, y) it is at + dx * x + dy * y.
struct Plane {
    float at = 0, dx = 0, dy = 0;
    float At(float x, float y) const { return at + dx * x + dy * y; }
};

// A convex polygon (3 to 8 corners in screen pixels, y down) with its texture mapping and colour
// as planes over the screen. Made once by Setup, drawn band by band by Draw.
struct Polygon {
    static constexpr int kMaxCorners = 8;
    float x[kMaxCorners] = {}, y[kMaxCorners] = {};
    int count = 0;
    Box bounds;                // the pixels it may cover
    bool textured = false;
    Plane u, v;                // texel coordinates (0..width, 0..height)
    bool oneColor = true;      // the colour planes are flat
    Tint color;                // when oneColor
    Plane r, g, b, a;          // 0..255, when not oneColor
};

struct Corner {
    float x = 0, y = 0;  // screen pixels, y down
    float u = 0, v = 0;  // texels, v down
    Tint color;
};
// Where a texture coordinate (0..1 across, v down) lands among the texels of a side of size
// texels: spread over one texel less, as SDL's triangle filler spreads them, so that turned art
// looks the same on both paths.
inline float TexelOf(float coordinate, int size) { return coordinate * static_cast<float>(size > 1 ? size - 1 : 1); }
// Fills polygon from corners (mapping and colours taken from the three corners spanning the
// largest triangle, as every corner of a drawn sprite agrees with them). False when the corners
// span no area.
bool Setup(const Corner* corners, int count, bool textured, Polygon& polygon);
// Draws polygon within clip: textured by the nearest texel of src (null: colour only), blended.
void Draw(const Pixels& dst, Box clip, const Polygon& polygon, const Image* src);
// The pixels of area (a box of the screen) that Draw would blend, as a picture of their own at
// out (area's width a row): each covered pixel its tinted texel, the rest clear. Blending that
// picture 1:1 over a target draws what Draw draws there, to the bit: art that stays turned and
// tinted is drawn so once, then copied.
void DrawUnblended(uint32_t* out, Box area, const Polygon& polygon, const Image* src);

}  // namespace engine::raster
