#pragma once
// SoftwareFrame: a frame's drawing on the CPU, recorded in order and drawn at its end by several
// threads at once, each taking bands of rows in turn (every band sees every command, in order,
// limited to its rows, so the picture is the same whatever the number of threads).
//
// Only what changed is drawn: the target keeps the last frame's picture, and a frame that begins
// with Clear is compared with the last one tile by tile (64 x 64 pixels). A tile whose commands
// (every parameter, the clip, the content of the pictures they read) are those of the last frame,
// in the same order, already shows what they would draw and is left alone; the others are drawn
// anew, with every command that touches them, so the picture is the one a whole redraw makes.
// Within a tile, commands beneath one that hides all of the tile (opaque art, written as it is or
// blended at full alpha) are not drawn: nothing of theirs would show.
// Nothing else may draw into the target between frames, or Invalidate must be called.
//
// What a command reads must live until Finish: callers hand over a keeper (the texture or picture
// the pixels belong to), held until the frame is drawn. Only the frame's own threads run while it
// draws; the game thread waits for them (and takes bands too), so nothing else touches the pixels.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/render/SoftwareRaster.h"

namespace engine {

class SoftwareFrame {
public:
    // threads: how many draw (the game thread counts as one); 0 picks DefaultThreads().
    explicit SoftwareFrame(int threads = 0);
    // One a core the process may run on, at most four.
    static int DefaultThreads();
    // The cores the process may run on (its affinity), at least one.
    static int UsableCores();
    ~SoftwareFrame();
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }
    bool empty() const { return commands_.empty(); }
    int commands() const { return static_cast<int>(commands_.size()); }

    using Keeper = std::shared_ptr<const void>;
    // The whole target becomes argb (earlier commands are dropped: they would be covered).
    void Clear(uint32_t argb);
    void FillRect(raster::Box rect, raster::Tint color, raster::Box clip);
    // A 1:1 copy of the w x h block at (sx, sy) of image to (dx, dy).
    void Copy(Keeper keeper, const raster::Image& image, int sx, int sy, int w, int h, int dx, int dy,
              raster::Tint tint, bool blend, raster::Box clip);
    // The block (x, y, w, h) of image scaled to w x h at (dx, dy) and mirrored by flip
    // (SDL_RendererFlip bits), sampled as it is drawn (see raster::ScaledCopy).
    void ScaledCopy(Keeper keeper, const raster::Image& image, const int block[4], int dx, int dy, int w, int h,
                    int flip, raster::Tint tint, bool blend, raster::Box clip);
    // A polygon made by raster::Setup, textured by image when it is not null.
    void Polygon(Keeper keeper, const raster::Image* image, const raster::Polygon& polygon, raster::Box clip);

    // Draws what was recorded into target and forgets it; true when any pixel may have changed.
    bool Finish(const raster::Pixels& target);
    // The next frame is drawn whole (the target was drawn into by others, or is new).
    void Invalidate() { known_ = false; }

    static constexpr int kTile = 64;
    // What the last Finish drew: boxes of whole tiles (rows of them, or bands), and how many tiles.
    const std::vector<raster::Box>& drawnBoxes() const { return boxes_; }
    int drawnTiles() const { return drawnTiles_; }
    int tiles() const { return static_cast<int>(lastTileHashes_.size()); }

private:
    enum class Kind : uint8_t { Clear, Fill, Copy, Scaled, Polygon };
    struct Command {
        Kind kind = Kind::Clear;
        bool blend = true;
        raster::Tint tint;
        uint32_t argb = 0;
        raster::Box box;  // where it may draw: its extent within its clip
        raster::Box cover;  // where it hides what was drawn before it (see raster::CopyCover)
        raster::Image image;
        int sx = 0, sy = 0, w = 0, h = 0, dx = 0, dy = 0;
        int sw = 0, sh = 0, flip = 0;  // Scaled: the source block's size, the mirroring
        int polygon = -1;  // into polygons_
        uint64_t hash = 0;  // of everything above that decides its pixels
    };
    void Record(Command& c);
    void DrawBox(int index);
    // The last command that hides everything drawn before it in box (0 if none: the frame's start).
    size_t FirstShown(const raster::Box& box) const;
    // Commands from first on, within area.
    void DrawCommands(const raster::Box& area, size_t first);
    void Work();
    // Boxes_ of the tiles that differ from the last frame (all when it is unknown).
    void FindChanges(const raster::Pixels& target);

    std::vector<Command> commands_;
    std::vector<raster::Polygon> polygons_;
    std::vector<Keeper> keepers_;

    // The frame being drawn, in boxes the threads take in turn.
    raster::Pixels target_;
    std::vector<raster::Box> boxes_;
    int drawnTiles_ = 0;
    std::atomic<int> nextBox_{0};

    // What the target shows: a hash of each tile's commands in the last frame drawn, row by row.
    bool known_ = false;
    raster::Pixels shown_;
    std::vector<uint64_t> tileHashes_, lastTileHashes_;
    uint64_t unknownContent_ = 0;  // makes commands reading unnamed pixels differ every frame

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t generation_ = 0;
    int busy_ = 0;
    bool quit_ = false;
};

}  // namespace engine
