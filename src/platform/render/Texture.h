#pragma once
// Texture: pixels kept on the CPU (so they can be read and painted) plus a GPU copy made by the
// render device. Writes are seen on screen after Apply, which uploads only the changed region.
//
// Pixel coordinates start at the bottom-left corner (x right, y up), like screen coordinates.
// Colours read back are 8 bits per channel.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SoftwareRaster.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// One pixel, 8 bits per channel.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

class Texture : public std::enable_shared_from_this<Texture> {
public:
    // A texture of transparent black pixels. Sizes below 1 are raised to 1.
    Texture(int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height);
    // A copy of any SDL surface (text from SDL_ttf, images); null when surface is null.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
    // Pictures are read through SafeFile (a regular file within its cap, see there). Neither side
    // of a decoded picture may exceed kMaxPictureSide; an SVG is rasterised at most
    // kMaxRasterPixels (asked for more, it is drawn smaller and keeps its aspect: the sprite's size
    // in the world does not change, only its sharpness).
    static constexpr int kMaxPictureSide = 8192;
    static constexpr int64_t kMaxRasterPixels = 32ll << 20;  // 128 MB of pixels

    // PNG (or any format SDL_image reads). Logs "Cannot load image PATH: REASON" and returns null.
    static std::shared_ptr<Texture> LoadImage(const std::string& path);
    // SVG rasterised to width x height pixels (one of them 0: keep the aspect ratio; both 0: the
    // authored size). rasterScale is recorded as texture pixels per authored SVG pixel. Refused
    // (logged, null) when the file is damaged: unreadable, cut short before its closing </svg>,
    // without a size, or declaring more than kMaxPictureSide on a side.
    static std::shared_ptr<Texture> LoadSVG(const std::string& path, int width, int height);
    // LoadSVG without the log: says why in reason. Touches nothing shared (the file, the
    // rasteriser's own memory, a new texture without a GPU copy), so it may run on any thread.
    static std::shared_ptr<Texture> RasteriseSVG(const std::string& path, int width, int height, std::string& reason);
    // The size an SVG authored at aw x ah is drawn at when asked for width x height (a side 0 or
    // both), before a picture too large for kMaxPictureSide / kMaxRasterPixels is fitted.
    static void SvgRequestSize(float aw, float ah, int width, int height, int& w, int& h);
    // The authored size of an SVG (width/height attributes, else the viewBox); false when unknown
    // or when the file cannot be read.
    static bool ReadSVGSize(const std::string& path, float& width, float& height);

    // A new texture with the same pixels (applied or not), name and raster scale.
    std::shared_ptr<Texture> Copy() const;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Texture pixels per authored pixel: 1 for images, the rasterising scale for SVG.
    float rasterScale() const { return rasterScale_; }
    void SetRasterScale(float scale) { rasterScale_ = scale; }
    // The picture's size in authored pixels: an SVG's own width and height (whatever the raster
    // size and its rounding), else the pixel size over the raster scale.
    Vector2 authoredSize() const;
    // Where an SVG came from (empty for other textures).
    const std::string& sourcePath() const { return svgPath_; }

    // Single pixels. Reads outside the texture are clamped to its edge; writes outside are ignored.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 color);
    // Blocks, row by row from the block's bottom-left corner (index = column + row * blockWidth).
    // The block must lie inside the texture and values must hold blockWidth * blockHeight
    // entries; otherwise std::invalid_argument is thrown.
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    std::vector<Color> GetPixels() const { return GetPixels(0, 0, width_, height_); }
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& values);
    void SetPixels(const std::vector<Color>& values) { SetPixels(0, 0, width_, height_, values); }
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& values);
    // Fills the whole texture with one colour.
    void Fill(Color color);

    // Makes the writes since the last Apply visible: uploads the changed rectangle to the GPU copy
    // (now if one exists, else when the texture is first drawn). Cost follows the changed area.
    void Apply();
    // True when pixels were written since the last Apply.
    bool hasUnappliedChanges() const { return dirty_.w > 0; }

    // True once pixels were read, written or copied: the texture then keeps its raster size
    // (painting relies on a stable pixel grid), so a growing window does not re-rasterise it.
    bool pinned() const { return pinned_; }
    // Rasterises the SVG again at a new scale (same authored size), to the pixels LoadSVG gives
    // at that size (nothing to do when the size stays). False for non-SVG or pinned textures and
    // when loading fails; the old pixels then stay.
    bool Rerasterize(float scale);

    // --- used by the render device ------------------------------------------------------------
    // Packed SDL_PIXELFORMAT_ARGB8888, rows from the top (SDL's order), pitch width * 4.
    const uint32_t* data() const {
        Restore();
        return pixels_.data();
    }
    uint32_t* mutableData() {
        Restore();
        return pixels_.data();
    }
    // Bytes of pixels held in memory (none once unread art lives only in its GPU copy).
    size_t heldBytes() const { return (pixels_.size() + shown_.size()) * sizeof(uint32_t); }
    // Marks a region of storage rows as written (callers that write through mutableData).
    void MarkDirtyStorage(int x, int topRow, int w, int h);
    // Returns the GPU copy for renderer (created or refreshed as needed). owner is the device's
    // liveness token: once it expires the GPU copy is known to be gone with its renderer.
    SDL_Texture* GpuTexture(SDL_Renderer* renderer, const std::shared_ptr<int>& owner);
    // The pixels for drawing on the CPU without a GPU copy (rows from the top, pitch width), as
    // last applied: gpuVersion() and gpuOpaque() then also name what was applied since, as an
    // upload would. A texture that is written keeps a copy of what it showed at the last Apply.
    const uint32_t* SoftwarePixels();
    // Each row's span of pixels that are not clear, as SoftwarePixels last gave them; null for
    // art that is painted (its pixels change too often to keep them).
    const raster::RowSpan* softwareShown() const { return shownRows_.empty() ? nullptr : shownRows_.data(); }
    // Bytes uploaded by the last upload (for tests and the benchmark).
    size_t lastUploadBytes() const { return lastUploadBytes_; }
    // Names what the GPU copy shows: a number no other texture or earlier content ever had,
    // new at every upload (pictures made from this texture are kept under it).
    uint64_t gpuVersion() const { return gpuVersion_; }
    // True when every pixel of the GPU copy is fully opaque (checked at upload), so it can be
    // copied over what is behind without blending.
    bool gpuOpaque() const { return gpuOpaque_; }
    // The longest run of rows (from the top, half-open) of the GPU copy opaque from edge to edge,
    // so that art drawn over others can hide them where it is solid; equal when there is none.
    int gpuSolidTop() const { return solidTop_; }
    int gpuSolidBottom() const { return solidBottom_; }

private:
    struct Region {
        int x = 0, y = 0, w = 0, h = 0;
        void Add(int ax, int ay, int aw, int ah);
    };
    void Upload();
    // A new version for what region now shows, and whether the texture stays opaque.
    void NoteNewContent(const Region& region);
    void DropGpu();
    // Makes the pixels again from the SVG after Upload let them go.
    void Restore() const;
    size_t Index(int x, int y) const {  // y from the bottom
        return static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }
    void TakeSurface(SDL_Surface* surface);
    void CheckBlock(int x, int y, int w, int h, size_t count, bool needCount) const;

    int width_ = 1, height_ = 1;
    mutable std::vector<uint32_t> pixels_;  // empty when only the GPU copy holds them
    std::string name_;
    std::string svgPath_;
    float rasterScale_ = 1;
    Vector2 svgSize_;  // an SVG's authored size; zero when unknown or not an SVG
    mutable bool pinned_ = false;
    Region dirty_;    // written since the last Apply
    Region pending_;  // applied but not yet on the GPU
    Region softPending_;  // applied but not yet seen by SoftwarePixels (all of it at first)
    std::vector<uint32_t> shown_;  // of a written texture: its pixels at the last Apply
    std::vector<raster::RowSpan> shownRows_;  // of art that is not painted
    SDL_Texture* gpu_ = nullptr;
    SDL_Renderer* gpuRenderer_ = nullptr;
    int gpuWidth_ = 0, gpuHeight_ = 0;
    std::weak_ptr<int> gpuOwner_;
    size_t lastUploadBytes_ = 0;
    uint64_t gpuVersion_ = 0;
    bool gpuOpaque_ = false;
    int solidTop_ = 0, solidBottom_ = 0;
};

}  // namespace engine
