/*
 * Keeps a picture as packed pixels on the CPU and hands them to the renderer in two ways, as a GPU
 * copy or as a pointer for drawing in software. Images and SVGs are checked for size, decoded to
 * an SDL surface and copied in. Writes collect in a dirty rectangle; Apply moves it into one
 * pending rectangle per drawing path, and each path empties its own when it next draws. The first
 * read or write of pixels pins the texture. Unpinned SVG art may drop its CPU pixels after an
 * upload, so code that touches them calls Restore first.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace engine {

namespace {

// Clamping first keeps the cast in range, and rounding rather than truncating lets a byte survive
// the trip through float and back; 0.5 gives 127.5 and so 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); }

// Alpha sits in the top byte, as SDL's ARGB8888 expects. NoteNewContent relies on this when it
// tests opacity with a shift by 24.
uint32_t Pack(Color32 c) {
    return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

Color32 Unpack(uint32_t p) {
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
            static_cast<uint8_t>(p >> 24)};
}

// One attribute of the <svg> start tag as a number ("512", "512px", "512.5"); 0 when absent.
float SvgAttribute(const std::string& tag, const char* name) {
    // The leading blank keeps "width" from matching inside "stroke-width". SvgSize has already
    // turned tabs and carriage returns into spaces, so a newline is the one other separator to
    // try.
    std::string key = std::string(" ") + name + "=";
    size_t at = tag.find(key);
    if (at == std::string::npos) {
        key[0] = '\n';
        at = tag.find(key);
    }
    if (at == std::string::npos) return 0;
    at += key.size();
    if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) return 0;
    const char* start = tag.c_str() + at + 1;
    char* end = nullptr;
    // strtof stops at the first character that is not part of the number, so "512px" gives 512 and
    // leaves end on the "p".
    float v = std::strtof(start, &end);
    if (end == start) return 0;
    // Percentages say nothing about pixels.
    if (*end == '%') return 0;
    return v > 0 ? v : 0;
}

// Reads the four numbers of the box, split by spaces or commas, and uses the last two: "0 0 200
// 100" gives 200 by 100. Fewer than four numbers, or a side that is not positive, counts as no
// box.
bool SvgViewBox(const std::string& tag, float& w, float& h) {
    size_t at = tag.find("viewBox=");
    if (at == std::string::npos) return false;
    at += 9;
    float v[4];
    const char* p = tag.c_str() + at;
    for (float& f : v) {
        while (*p == ' ' || *p == ',') ++p;
        char* end = nullptr;
        f = std::strtof(p, &end);
        if (end == p) return false;
        p = end;
    }
    if (v[2] <= 0 || v[3] <= 0) return false;
    w = v[2];
    h = v[3];
    return true;
}

// The authored size from the <svg> start tag: width/height, else the viewBox.
bool SvgSize(const std::string& text, float& width, float& height) {
    size_t at = text.find("<svg");
    if (at == std::string::npos) return false;
    size_t end = text.find('>', at);
    // Only the start tag is searched, so a width on some shape further down cannot be taken for
    // the picture's own.
    std::string tag = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    for (char& c : tag)
        if (c == '\t' || c == '\r') c = ' ';
    float w = SvgAttribute(tag, "width"), h = SvgAttribute(tag, "height");
    float vw = 0, vh = 0;
    bool hasBox = SvgViewBox(tag, vw, vh);
    // With both sides missing the box gives the size. With one missing it gives the aspect ratio:
    // height 50 and a 200 by 100 box make the width 50 * 200 / 100 = 100.
    if (w <= 0 && h <= 0 && hasBox) {
        w = vw;
        h = vh;
    } else if (w <= 0 && h > 0 && hasBox) {
        w = h * vw / vh;
    } else if (h <= 0 && w > 0 && hasBox) {
        h = w * vh / vw;
    }
    // strtof also accepts "inf" and overflows to infinity, so finiteness is tested here; callers
    // divide by these sides and turn them into whole pixels.
    if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return false;
    width = w;
    height = h;
    return true;
}

// The pixel size a PNG declares in its header, read before anything is decoded.
bool PngSize(const std::string& bytes, int& width, int& height) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The header chunk must come first: its name is at byte 12, the width at 16 and the height at
    // 20, both big-endian, hence the minimum of 24 bytes.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    // Capped before the cast, since a value of 2^31 or more would turn negative and slip under the
    // caller's upper limit.
    width = static_cast<int>(std::min<uint32_t>(be32(16), INT32_MAX));
    height = static_cast<int>(std::min<uint32_t>(be32(20), INT32_MAX));
    return true;
}

// Pictures are large and made on several threads (the frame's, the one preparing art). The C
// library would soon serve blocks that big from per-thread pools it keeps once freed, so that
// a left scene's pictures never went back to the system and the next scene's came on top: every
// block from this size on is asked of the system and handed back when freed. Set once, before
// the first picture.
[[maybe_unused]] constexpr int kPictureBlockBytes = 2 << 20;
int KeepPicturesApart() {
#ifdef __GLIBC__
    // A function-local static runs once even when several threads arrive together. Setting the
    // threshold explicitly also stops glibc from raising it by itself as large blocks are freed.
    static const int done = mallopt(M_MMAP_THRESHOLD, kPictureBlockBytes);
    return done;
#else
    return 0;
#endif
}

}  // namespace

Color32 Color32::From(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Grows the region to the smallest rectangle holding both. A width of 0 or less means empty, and
// empty additions are ignored. Adding a single pixel at 5,5 to {0, 0, 2, 2} gives {0, 0, 6, 6}, so
// pixels nobody wrote may be covered too.
void Texture::Region::Add(int ax, int ay, int aw, int ah) {
    if (aw <= 0 || ah <= 0) return;
    if (w <= 0) {
        *this = {ax, ay, aw, ah};
        return;
    }
    // The far edges are taken before x and y move, because w and h are still relative to the old
    // corner.
    int x1 = std::max(x + w, ax + aw), y1 = std::max(y + h, ay + ah);
    x = std::min(x, ax);
    y = std::min(y, ay);
    w = x1 - x;
    h = y1 - y;
}

// The comma expression sets the allocator's threshold before pixels_ is allocated. Members
// initialise in declaration order, so width_ and height_ must stay declared ahead of pixels_ and
// softPending_, which use them. pending_ can start empty because GpuTexture marks everything when
// it makes a GPU copy.
Texture::Texture(int width, int height)
    : width_((KeepPicturesApart(), std::max(1, width))), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u),
      softPending_{0, 0, width_, height_} {}

Texture::~Texture() { DropGpu(); }

std::shared_ptr<Texture> Texture::Create(int width, int height) { return std::make_shared<Texture>(width, height); }

void Texture::TakeSurface(SDL_Surface* surface) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    width_ = std::max(1, argb->w);
    height_ = std::max(1, argb->h);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u);
    SDL_LockSurface(argb);
    // Copied row by row because a surface's pitch may be wider than its pixels, while pixels_ has
    // no gaps between rows.
    for (int row = 0; row < argb->h; ++row)
        std::memcpy(pixels_.data() + static_cast<size_t>(row) * static_cast<size_t>(width_),
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(row) * static_cast<size_t>(argb->pitch),
                    static_cast<size_t>(argb->w) * 4);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    pending_ = softPending_ = {0, 0, width_, height_};
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    auto t = std::make_shared<Texture>(surface->w, surface->h);
    t->TakeSurface(surface);
    return t;
}

std::shared_ptr<Texture> Texture::LoadImage(const std::string& path) {
    std::string bytes;
    std::string reason = SafeFile::Read(path, SafeFile::kMaxImageBytes, bytes);
    int w = 0, h = 0;
    // A PNG's declared size is checked before decoding, so a small file that claims huge sides
    // never gets its pixels allocated. Other formats are measured after decoding, below.
    if (reason.empty() && PngSize(bytes, w, h) && (w > kMaxPictureSide || h > kMaxPictureSide))
        reason = "declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
                 std::to_string(kMaxPictureSide) + " on a side";
    SDL_Surface* s = nullptr;
    if (reason.empty()) {
        // The 1 makes SDL_image close the stream, whether or not decoding succeeds. The stream
        // reads straight from bytes, which must outlive the call.
        s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!s) reason = IMG_GetError();
        else if (s->w > kMaxPictureSide || s->h > kMaxPictureSide) reason = "is larger than " + std::to_string(kMaxPictureSide) + " on a side";
    }
    if (!reason.empty()) {
        if (s) SDL_FreeSurface(s);
        Log::Error("Cannot load image " + path + ": " + reason);
        return nullptr;
    }
    auto t = FromSurface(s);
    SDL_FreeSurface(s);
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name is the file name without its last extension, "art/barn.png" giving "barn". With no
    // dot, rfind returns npos and the whole name is kept.
    t->SetName(base.substr(0, base.rfind('.')));
    return t;
}

bool Texture::ReadSVGSize(const std::string& path, float& width, float& height) {
    std::string text;
    if (!SafeFile::Read(path, SafeFile::kMaxSvgBytes, text).empty()) return false;
    return SvgSize(text, width, height);
}

std::shared_ptr<Texture> Texture::LoadSVG(const std::string& path, int width, int height) {
    std::string reason;
    auto t = RasteriseSVG(path, width, height, reason);
    if (!t) Log::Error("Cannot load image " + path + ": " + reason);
    return t;
}

void Texture::SvgRequestSize(float aw, float ah, int width, int height, int& w, int& h) {
    // A side left open is rounded up, as the rasteriser itself would.
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    // An open side follows the given one by the authored aspect: 100 by 50 asked for at height 25
    // gives a width of ceil(100 * 25 / 50) = 50. With both open, each authored side is rounded up.
    // aw and ah must be positive, as SvgSize ensures.
    w = width > 0 ? width : static_cast<int>(height > 0 ? std::ceil(aw * (fh / ah)) : std::ceil(aw));
    h = height > 0 ? height : static_cast<int>(width > 0 ? std::ceil(ah * (fw / aw)) : std::ceil(ah));
}

std::shared_ptr<Texture> Texture::RasteriseSVG(const std::string& path, int width, int height, std::string& reason) {
    std::string text;
    reason = SafeFile::Read(path, SafeFile::kMaxSvgBytes, text);
    float aw = 0, ah = 0;
    if (reason.empty()) {
        // The rasteriser draws whatever it parsed of a file cut short, silently: half a barn.
        if (text.rfind("</svg>") == std::string::npos) reason = "it ends before its closing </svg> (a damaged copy?)";
        else if (!SvgSize(text, aw, ah)) reason = "its <svg> tag gives no width, height or viewBox";
        else if (aw > kMaxPictureSide || ah > kMaxPictureSide)
            reason = "it declares " + std::to_string(std::lround(aw)) + "x" + std::to_string(std::lround(ah)) +
                     " pixels, more than " + std::to_string(kMaxPictureSide) + " on a side";
    }
    if (!reason.empty()) return nullptr;
    // Both sides are always given to the rasteriser, so the size drawn is the size decided here.
    int iw = 0, ih = 0;
    SvgRequestSize(aw, ah, width, height, iw, ih);
    const float w = static_cast<float>(iw), h = static_cast<float>(ih);
    // The largest scale, at most 1, that meets both the side limit and the pixel limit. A request
    // for 8192 by 8192 is twice the pixel limit, so fit is sqrt(0.5) and each side becomes 5792.
    // Truncating below, rather than rounding, keeps the product under the limit.
    const double fit = std::min({1.0, kMaxPictureSide / double(w), kMaxPictureSide / double(h),
                                 std::sqrt(static_cast<double>(kMaxRasterPixels) / (double(w) * h))});
    const int pw = fit < 1 ? std::max(1, static_cast<int>(w * fit)) : static_cast<int>(w);
    const int ph = fit < 1 ? std::max(1, static_cast<int>(h * fit)) : static_cast<int>(h);
    // This loader leaves its source open: closed here, or every picture leaks one.
    SDL_RWops* source = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = source ? IMG_LoadSizedSVG_RW(source, pw, ph) : nullptr;
    if (source) SDL_RWclose(source);
    if (!s) {
        reason = IMG_GetError();
        return nullptr;
    }
    auto t = FromSurface(s);
    SDL_FreeSurface(s);
    // Taken from the width really drawn, not the one asked for, so a picture that was fitted down
    // still maps back to its authored size.
    t->rasterScale_ = static_cast<float>(t->width_) / aw;
    t->svgSize_ = {aw, ah};
    // A stored path marks the texture as one whose pixels can be made again: Upload may then drop
    // them, Restore reloads them and Rerasterize accepts it.
    t->svgPath_ = path;
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    t->SetName(base.substr(0, base.rfind('.')));
    return t;
}

// Scales from the authored size read afresh from the file, never from the current raster, so
// rounding does not add up over repeated calls. Nothing is changed until the new picture has
// loaded.
bool Texture::Rerasterize(float scale) {
    if (svgPath_.empty() || pinned_ || scale <= 0) return false;
    float aw = 0, ah = 0;
    if (!ReadSVGSize(svgPath_, aw, ah)) return false;
    const int w = std::max(1, static_cast<int>(std::lround(aw * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(ah * scale)));
    // The same size gives the same pixels.
    if (w == width_ && h == height_) return true;
    auto fresh = LoadSVG(svgPath_, w, h);
    if (!fresh) return false;
    // The size comes from the new picture instead of w and h, because LoadSVG may have fitted it
    // to the limits. GpuTexture notices the changed size and makes a new GPU copy.
    width_ = fresh->width_;
    height_ = fresh->height_;
    pixels_ = std::move(fresh->pixels_);
    rasterScale_ = fresh->rasterScale_;
    dirty_ = {};
    pending_ = softPending_ = {0, 0, width_, height_};
    return true;
}

Vector2 Texture::authoredSize() const {
    if (svgSize_.x > 0 && svgSize_.y > 0) return svgSize_;
    float s = rasterScale_ > 0 ? rasterScale_ : 1.0f;
    return {static_cast<float>(width_) / s, static_cast<float>(height_) / s};
}

// Copying pins both textures. The copy gets no SVG path, so its pixels are never dropped and it
// cannot be rasterised again, though it keeps the authored size.
std::shared_ptr<Texture> Texture::Copy() const {
    pinned_ = true;
    Restore();
    auto t = std::make_shared<Texture>(width_, height_);
    t->pixels_ = pixels_;
    t->name_ = name_;
    t->rasterScale_ = rasterScale_;
    t->svgSize_ = svgSize_;
    t->pinned_ = true;
    t->pending_ = {0, 0, width_, height_};
    return t;
}

Color32 Texture::GetPixel32(int x, int y) const {
    // Pinning happens even in const reads: from here on Upload keeps the pixels and Rerasterize
    // refuses, so coordinates the caller has used stay valid.
    pinned_ = true;
    Restore();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return Unpack(pixels_[Index(x, y)]);
}

Color Texture::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

void Texture::SetPixel32(int x, int y, Color32 color) {
    pinned_ = true;
    Restore();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[Index(x, y)] = Pack(color);
    // Regions count rows from the top while y counts from the bottom, so in a texture 10 high, y =
    // 0 marks row 9.
    dirty_.Add(x, height_ - 1 - y, 1, 1);
}

void Texture::SetPixel(int x, int y, Color color) { SetPixel32(x, y, Color32::From(color)); }

// Called before pinning and before any write, so a rejected block leaves the texture as it was.
// Blocks with a zero side pass.
void Texture::CheckBlock(int x, int y, int w, int h, size_t count, bool needCount) const {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_)
        throw std::invalid_argument("Pixel block outside the texture");
    if (needCount && count != static_cast<size_t>(w) * static_cast<size_t>(h))
        throw std::invalid_argument("Pixel count does not match the block size");
}

std::vector<Color> Texture::GetPixels(int x, int y, int w, int h) const {
    CheckBlock(x, y, w, h, 0, false);
    pinned_ = true;
    Restore();
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(Unpack(pixels_[Index(x + i, y + j)]).ToColor());
    return out;
}

void Texture::SetPixels(int x, int y, int w, int h, const std::vector<Color>& values) {
    CheckBlock(x, y, w, h, values.size(), true);
    pinned_ = true;
    Restore();
    size_t k = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) pixels_[Index(x + i, y + j)] = Pack(Color32::From(values[k++]));
    // The block's top storage row: in a texture 10 high, y = 2 and h = 3 cover storage rows 5 to
    // 7, and 10 - 5 = 5.
    dirty_.Add(x, height_ - (y + h), w, h);
}

std::vector<Color32> Texture::GetPixels32() const {
    pinned_ = true;
    Restore();
    std::vector<Color32> out;
    out.reserve(pixels_.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(Unpack(pixels_[Index(x, y)]));
    return out;
}

void Texture::SetPixels32(const std::vector<Color32>& values) {
    CheckBlock(0, 0, width_, height_, values.size(), true);
    pinned_ = true;
    Restore();
    size_t k = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) pixels_[Index(x, y)] = Pack(values[k++]);
    dirty_.Add(0, 0, width_, height_);
}

void Texture::Fill(Color color) {
    pinned_ = true;
    Restore();
    std::fill(pixels_.begin(), pixels_.end(), Pack(Color32::From(color)));
    dirty_.Add(0, 0, width_, height_);
}

// Rows here already count from the top, so nothing is flipped. mutableData neither pins nor marks,
// so this call is what gets such writes to Apply and keeps them from being dropped. The rectangle
// is clipped first: x = -3 with w = 5 marks two columns from 0, and one wholly outside adds
// nothing.
void Texture::MarkDirtyStorage(int x, int topRow, int w, int h) {
    pinned_ = true;
    Restore();
    int x0 = std::max(0, x), y0 = std::max(0, topRow);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, topRow + h);
    dirty_.Add(x0, y0, x1 - x0, y1 - y0);
}

void Texture::Apply() {
    if (dirty_.w <= 0) return;
    // The two drawing paths take up changes at different times, so each has its own region and
    // clearing one does not lose the other's work.
    pending_.Add(dirty_.x, dirty_.y, dirty_.w, dirty_.h);
    softPending_.Add(dirty_.x, dirty_.y, dirty_.w, dirty_.h);
    dirty_ = {};
    if (gpu_ && !gpuOwner_.expired()) Upload();
}

void Texture::Upload() {
    if (pending_.w <= 0) return;
    Restore();
    SDL_Rect r{pending_.x, pending_.y, pending_.w, pending_.h};
    // Points at the region's first pixel, while the pitch passed to SDL stays that of the full
    // row, so a narrow rectangle is read correctly.
    const uint32_t* first = pixels_.data() + static_cast<size_t>(r.y) * static_cast<size_t>(width_) + static_cast<size_t>(r.x);
    SDL_UpdateTexture(gpu_, &r, first, width_ * 4);
    // Must run before the pixels are released below, since it scans them for opacity. The swap
    // with an empty vector there gives the memory back, which clear() would not.
    NoteNewContent(pending_);
    lastUploadBytes_ = static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4;
    pending_ = {};
    // Art that nobody reads or paints lives on in its GPU copy (which on a software renderer is
    // a second copy in memory); the SVG makes the same pixels again should they be needed.
    if (!pinned_ && !svgPath_.empty() && dirty_.w <= 0) std::vector<uint32_t>().swap(pixels_);
}

// Keeps one run of fully opaque rows and only shrinks it on partial changes. A row in the run was
// opaque from edge to edge, so checking the changed columns is enough. A row that becomes opaque
// outside the run is not added until a whole-texture update, so the run may be too short but does
// not claim a row that has clear pixels.
void Texture::NoteNewContent(const Region& r) {
    static uint64_t versions = 0;
    gpuVersion_ = ++versions;
    // A whole region decides afresh; a part can only keep opaque what it leaves opaque.
    const bool whole = r.x == 0 && r.y == 0 && r.w == width_ && r.h == height_;
    if (whole) solidTop_ = 0, solidBottom_ = height_;
    const int top = std::max(r.y, solidTop_), bottom = std::min(r.y + r.h, solidBottom_);
    // The rows of the solid run that the region touched, and whether each stays solid.
    int bestTop = 0, bestBottom = 0, runTop = solidTop_;
    // Closes the run that ends before row end and keeps the longer one, the upper on a tie. With
    // 10 solid rows, a clear pixel in row 3 leaves 0 to 3 and 4 to 10, and the second wins.
    auto endRun = [&](int end) {
        if (end - runTop > bestBottom - bestTop) bestTop = runTop, bestBottom = end;
    };
    bool changed = false;
    for (int row = top; row < bottom; ++row) {
        const uint32_t* p = pixels_.data() + static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(r.x);
        bool solid = true;
        for (int i = 0; i < r.w && solid; ++i) solid = (p[i] >> 24) == 0xFFu;
        if (!solid) {
            endRun(row);
            runTop = row + 1;
            changed = true;
        }
    }
    if (changed) {
        endRun(solidBottom_);
        solidTop_ = bestTop, solidBottom_ = bestBottom;
    }
    gpuOpaque_ = solidTop_ == 0 && solidBottom_ == height_;
}

const uint32_t* Texture::SoftwarePixels() {
    Restore();
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // The first call after pinning has no snapshot of the right size yet, so one is made and the
    // whole texture queued to fill it. That also leads to the clearing of shownRows_ below, which
    // makes softwareShown return null.
    if (pinned_ && shown_.size() != count) {
        shown_.assign(count, 0u);
        softPending_ = {0, 0, width_, height_};
    }
    if (softPending_.w > 0) {
        NoteNewContent(softPending_);
        if (pinned_)
            for (int row = softPending_.y; row < softPending_.y + softPending_.h; ++row) {
                size_t at = static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(softPending_.x);
                std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(at), softPending_.w,
                            shown_.begin() + static_cast<std::ptrdiff_t>(at));
            }
        if (pinned_) {
            shownRows_.clear();
        } else {
            // The rows the new content touched (all of them the first time).
            int top = softPending_.y, rows = softPending_.h;
            // Spans are kept one per storage row, so a count that differs from the height means
            // they belong to no current picture and all rows are measured again.
            if (shownRows_.size() != static_cast<size_t>(height_)) top = 0, rows = height_, shownRows_.resize(static_cast<size_t>(height_));
            raster::FindShown(pixels_.data() + static_cast<size_t>(top) * static_cast<size_t>(width_), width_, rows, width_,
                              shownRows_.data() + top);
        }
        softPending_ = {};
    }
    // Pinned textures show the snapshot, so later writes stay unseen until Apply. Unpinned ones
    // have had no marked writes and need no second copy. The pointer holds only until that vector
    // is replaced or released, as Rerasterize and Upload can do.
    return pinned_ ? shown_.data() : pixels_.data();
}

// Does nothing while pixels are held; they are empty only after Upload released them. If the file
// can no longer be loaded at this size, clear pixels of the same size take their place, so
// indexing by width_ and height_ stays within the vector.
void Texture::Restore() const {
    if (!pixels_.empty()) return;
    std::shared_ptr<Texture> fresh = LoadSVG(svgPath_, width_, height_);
    if (fresh && fresh->width_ == width_ && fresh->height_ == height_) pixels_ = std::move(fresh->pixels_);
    else pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u);
}

void Texture::DropGpu() {
    // When the owner expired, the renderer (and with it this texture) is already gone.
    if (gpu_ && !gpuOwner_.expired()) SDL_DestroyTexture(gpu_);
    gpu_ = nullptr;
    gpuRenderer_ = nullptr;
}

SDL_Texture* Texture::GpuTexture(SDL_Renderer* renderer, const std::shared_ptr<int>& owner) {
    // The renderer's address alone is not enough, since a new renderer could be created where an
    // old one was freed; the owner token tells them apart.
    bool sameOwner = gpu_ && !gpuOwner_.expired() && gpuOwner_.lock() == owner && gpuRenderer_ == renderer;
    if (sameOwner && (gpuWidth_ != width_ || gpuHeight_ != height_)) sameOwner = false;
    if (!sameOwner) {
        DropGpu();
        gpu_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
        // gpu_ is null after a failure, so the next call tries again.
        if (!gpu_) {
            Log::Error("Cannot create a GPU texture for " + (name_.empty() ? std::string("a texture") : name_) + ": " +
                       SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(gpu_, SDL_ScaleModeLinear);
        gpuRenderer_ = renderer;
        gpuOwner_ = owner;
        gpuWidth_ = width_;
        gpuHeight_ = height_;
        // A new GPU copy takes all current pixels.
        pending_ = {0, 0, width_, height_};
    }
    // Does nothing when no region is pending, so calling this for each draw costs no upload while
    // the picture is unchanged.
    Upload();
    return gpu_;
}

}  // namespace engine
