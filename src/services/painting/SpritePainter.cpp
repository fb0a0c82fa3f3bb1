/*
 * Paints by stamping a recoloured brush image into a copy of the sprite's texture, while the
 * source texture stays untouched for the outline test and for erasing. Awake measures the brushes
 * and has ResetSprite make the copy; until that copy exists, Paint returns false. Paint then
 * prepares the brush's colour table, walks the stroke calling Stamp at each point, and uploads
 * once, marking just the rectangle that the stamps grew.
 */
#include "services/painting/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace engine;

namespace {

// Compared with a squared distance, so points closer than about 0.00001 units count as the same
// and end the stroke.
constexpr float kEqualSqr = 9.99999944e-11f;

// The weights add up to 1, so the result keeps the scale of its input; Stamp relies on this for
// both 0..1 colours and 0..255 bytes.
float Luminance(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

// Same rounding as the texture's own conversion (to nearest), without the cost of lround.
uint32_t Byte(float v) { return static_cast<uint32_t>(math::Clamp01(v) * 255.0f + 0.5f); }

// Moves from toward to by at most step; a non-positive step jumps to the end so a stroke always ends.
Vector3 MoveTowards(Vector3 from, Vector3 to, float step) {
    Vector3 d = to - from;
    float dist = d.magnitude();
    // Written as a negation so that a NaN step also jumps to the end. Going from 0 to 0.25 by 0.1
    // visits 0.1, 0.2 and then exactly 0.25.
    if (!(step > 0) || dist <= step) return to;
    return from + d * (step / dist);
}

}  // namespace

// --- Brush ----------------------------------------------------------------------------------

std::string SpritePainter::Brush::name() const {
    if (!brushTexture) return {};
    // An image loaded from a file is named after the file when nobody named it.
    if (brushTexture->name().empty() && !brushTexture->sourcePath().empty())
        return std::filesystem::path(brushTexture->sourcePath()).stem().string();
    return brushTexture->name();
}

// Must run before the brush can stamp: until then its size is 0 x 0 and Stamp's loops do nothing.
// A brush added after Awake needs its own call. Odd sizes round down, so a width of 5 has a half
// of 2.
void SpritePainter::Brush::Setup() {
    size_ = brushTexture ? Size2{brushTexture->width(), brushTexture->height()} : Size2{};
    halfSize_ = {size_.x / 2, size_.y / 2};
}

void SpritePainter::Brush::SetColor(Color color) {
    if (!brushTexture) return;
    brushColors_ = brushTexture->GetPixels();
    for (Color& c : brushColors_) c = {color.r, color.g, color.b, c.a};
    hasColors_ = true;
    lastColor_ = color;
}

// --- SpritePainter --------------------------------------------------------------------------

void SpritePainter::Awake() {
    renderer_ = GetComponent<SpriteRenderer>();
    if (renderer_ && renderer_->sprite()) spriteRect_ = renderer_->sprite()->rect();
    if (brushes.empty()) {
        Brush b;
        b.brushTexture = brushTexture;
        brushes.push_back(b);
        activateFirstBrush = true;
    }
    for (Brush& b : brushes) b.Setup();
    if (activateFirstBrush) active_ = 0;
    ResetSprite();
}

void SpritePainter::SetBrush(int index) {
    // activeBrush indexes the list unchecked, so a bad index must leave the current brush in
    // place.
    if (index < 0 || index >= static_cast<int>(brushes.size())) {
        Log::Error("Index out of range!");
        return;
    }
    active_ = index;
}

void SpritePainter::SetBrush(const std::string& brushName) {
    for (size_t i = 0; i < brushes.size(); ++i) {
        if (brushes[i].name() != brushName) continue;
        if (Brush* old = activeBrush(); old && old->GetAudio()) old->GetAudio()->Stop();
        active_ = static_cast<int>(i);
        return;
    }
    Log::Error("Failed to find brush: " + brushName);
}

void SpritePainter::ResetSprite() {
    SpriteRenderer* r = renderer_.get();
    if (!r) return;
    const std::shared_ptr<Sprite>& current = r->sprite();
    // Taken only once: after the first reset the renderer shows the painted copy, and reading the
    // texture from it again would make the paint part of the source.
    if (!srcTexture_ && current) srcTexture_ = current->texture();
    if (!srcTexture_) return;  // nothing to paint on
    texture_ = srcTexture_->Copy();
    Vector2 pivot = current ? GetSpritePivot(*current) : Vector2{0.5f, 0.5f};
    auto sprite = Sprite::Create(texture_, spriteRect_, pivot, 100);
    if (current) sprite->SetName(current->name());
    r->SetSprite(sprite);
}

std::shared_ptr<Sprite> SpritePainter::GetSprite() const {
    SpriteRenderer* r = renderer_.get();
    return r ? r->sprite() : nullptr;
}

bool SpritePainter::GetIsBrushDraggable() const {
    const Brush* b = activeBrush();
    return b && b->GetIsDraggable();
}

// Without an active brush the step is the largest float, so no ordinary drag distance reaches it.
float SpritePainter::GetBrushStepSize() const {
    const Brush* b = activeBrush();
    return b ? b->GetStep() : std::numeric_limits<float>::max();
}

bool SpritePainter::Paint(Vector3 position, Color color, bool isPositionInWorld) {
    return Paint(position, position, color, isPositionInWorld);
}

bool SpritePainter::Paint(Vector3 from, Vector3 to, Color color, bool isPositionsInWorld) {
    Brush* brush = activeBrush();
    SpriteRenderer* r = renderer_.get();
    if (!brush || !r || !texture_ || !srcTexture_ || !brush->brushTexture) return false;
    // Both ends as the caller passed them, against the picture's world rectangle.
    Bounds bounds = r->bounds();
    if (!bounds.Contains2D(from.xy()) || !bounds.Contains2D(to.xy())) return false;

    if (AudioSource* audio = brush->GetAudio()) {
        if (!brush->GetIsDraggable())
            audio->Play();
        else if (!audio->isPlaying())
            audio->Play();
    }
    PrepareColors(*brush, color);
    // With both ends equal, the loop below makes exactly one stamp.
    if (!brush->GetIsDraggable()) to = from;
    if (isPositionsInWorld) {
        from = transform()->InverseTransformPoint(from);
        to = transform()->InverseTransformPoint(to);
    }
    Vector3 size = bounds.size();
    // Stamp divides by these sizes; the negated test turns away NaN as well as zero.
    if (!(size.x > 0) || !(size.y > 0)) return false;

    // Starts as an inside-out rectangle, so the first written pixel sets all four edges and an
    // untouched one reads as nothing painted.
    int x0 = texture_->width(), y0 = texture_->height(), x1 = 0, y1 = 0;
    const float step = brush->GetStep();
    // Stamping comes before the end test, so a zero-length stroke still gets one stamp and a
    // longer one is also stamped at its end point.
    while (true) {
        Stamp(*brush, from, {size.x, size.y}, x0, y0, x1, y1);
        if ((from - to).sqrMagnitude() < kEqualSqr) break;
        from = MoveTowards(from, to, step);
    }
    const bool painted = x1 > x0 && y1 > y0;
    // Stamp counts rows from the bottom but storage starts at the top: in a texture 100 high, rows
    // 10 to 30 become 20 storage rows starting at 70.
    if (painted) texture_->MarkDirtyStorage(x0, texture_->height() - y1, x1 - x0, y1 - y0);
    texture_->Apply();
    return painted;
}

void SpritePainter::PrepareColors(Brush& brush, Color color) {
    isClearColor_ = color == Color(0, 0, 0, 0);
    // The null check matters because lastColor starts as the clear colour: a first request to
    // erase would otherwise match it and leave the brush without a table.
    if (brush.brushColors() && color == brush.lastColor()) return;
    brush.SetColor(color);
}

void SpritePainter::Stamp(const Brush& brush, Vector3 p, Vector2 boundsSize, int& x0, int& y0, int& x1, int& y1) {
    const std::vector<Color>* table = brush.brushColors();
    if (!table) return;
    const int tw = texture_->width(), th = texture_->height();
    // The source is the copy's original; a source of another size is read clamped to its edge.
    const bool sameSize = srcTexture_->width() == tw && srcTexture_->height() == th;
    // Local zero falls on the texture's centre. With bounds 2 wide and a rect and texture 200
    // wide, x = 0.5 gives 50, then 150 from the left edge; a brush 20 wide starts at 140.
    const int cx = static_cast<int>(std::nearbyint(p.x / boundsSize.x * spriteRect_.width));
    const int cy = static_cast<int>(std::nearbyint(p.y / boundsSize.y * spriteRect_.height));
    const int bw = brush.brushSize().x, bh = brush.brushSize().y;
    const int left = cx + tw / 2 - brush.brushHalfSize().x;
    const int bottom = cy + th / 2 - brush.brushHalfSize().y;
    // Luminance compared in 0..255 units, straight from the stored bytes.
    const float ignoreLum = Luminance(ignoreColor.r, ignoreColor.g, ignoreColor.b) * 255.0f;
    const float ignoreDiff = ignoreMaxDiff * 255.0f;
    // The packed opaque colour of the last table entry seen (entries share one colour).
    float packedR = -1, packedG = -1, packedB = -1;
    uint32_t packed = 0;

    uint32_t* dst = texture_->mutableData();
    const uint32_t* src = srcTexture_->data();
    const Color* colors = table->data();
    for (int j = 0; j < bh; ++j) {
        bool wrote = false;
        const int y = bottom + j;
        if (y < 0 || y >= th) continue;
        const size_t row = static_cast<size_t>(th - 1 - y) * static_cast<size_t>(tw);
        for (int i = 0; i < bw; ++i) {
            const Color& c = colors[i + j * bw];
            if (c.a <= 0) continue;
            const int x = left + i;
            if (x < 0 || x >= tw) continue;
            uint32_t& d = dst[row + static_cast<size_t>(x)];
            if ((d >> 24) == 0) continue;  // transparent parts of the picture stay so
            uint32_t s;
            if (sameSize) {
                s = src[row + static_cast<size_t>(x)];
            } else {
                Color32 s32 = srcTexture_->GetPixel32(x, y);
                s = (uint32_t{s32.r} << 16) | (uint32_t{s32.g} << 8) | s32.b;
            }
            const float lum = Luminance(static_cast<float>((s >> 16) & 255), static_cast<float>((s >> 8) & 255),
                                        static_cast<float>(s & 255));
            // Tested on the source, not the copy, so that paint as dark as the outline can still
            // be painted over later.
            if (std::fabs(lum - ignoreLum) <= ignoreDiff) continue;  // outline
            // Erasing takes this path even at full alpha, because its target is the source pixel
            // and differs from place to place. A channel at 0 blended towards 1 with alpha 0.25 is
            // stored as 64.
            if (c.a < 1 || isClearColor_) {
                const float a = math::Clamp01(c.a);
                const float dr = ((d >> 16) & 255) / 255.0f, dg = ((d >> 8) & 255) / 255.0f, db = (d & 255) / 255.0f;
                const float tr = isClearColor_ ? ((s >> 16) & 255) / 255.0f : c.r;
                const float tg = isClearColor_ ? ((s >> 8) & 255) / 255.0f : c.g;
                const float tb = isClearColor_ ? (s & 255) / 255.0f : c.b;
                d = (255u << 24) | (Byte(dr + a * (tr - dr)) << 16) | (Byte(dg + a * (tg - dg)) << 8) |
                    Byte(db + a * (tb - db));
            } else {
                if (c.r != packedR || c.g != packedG || c.b != packedB) {
                    packedR = c.r, packedG = c.g, packedB = c.b;
                    packed = (255u << 24) | (Byte(c.r) << 16) | (Byte(c.g) << 8) | Byte(c.b);
                }
                d = packed;
            }
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            wrote = true;
        }
        if (wrote) {
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
}

void SpritePainter::StopAudio(bool pause) {
    Brush* b = activeBrush();
    AudioSource* audio = b ? b->GetAudio() : nullptr;
    if (!audio) return;
    if (pause)
        audio->Pause();
    else
        audio->Stop();
}

// Works the pivot back from the bounds, so that the replacement sprite sits where the old one did.
// A centre of 1 with an extent of 1 gives 0, the left or bottom edge; a zero extent gives the
// middle.
Vector2 SpritePainter::GetSpritePivot(const Sprite& sprite) {
    Bounds b = sprite.bounds();
    auto axis = [](float centre, float extent) { return extent != 0 ? 0.5f - centre / extent * 0.5f : 0.5f; };
    return {axis(b.center.x, b.extents.x), axis(b.center.y, b.extents.y)};
}
