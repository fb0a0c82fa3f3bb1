/*
 * Draw calls are recorded as commands, each with a hash of what it would paint, and nothing
 * touches the target until Finish. There FindChanges folds the hashes into one per tile and
 * compares them with the previous frame's, which yields the boxes to draw. The calling thread and
 * the workers then take boxes from a shared counter, and DrawBox skips commands hidden under a
 * later opaque one. The recorded lists are read without a lock while drawing, so recording and
 * Finish must not overlap. Finish empties the lists, and what it keeps for the next comparison is
 * the tile hashes and the target they belong to.
 */
#include "platform/render/SoftwareFrame.h"

#include <algorithm>
#include <cstring>
#include <bit>

#ifdef __linux__
#include <sched.h>
#endif

namespace engine {

namespace {
// Its width would be 2^31, one more than an int holds, so intersect it with a real area before
// taking a size from it.
constexpr raster::Box kEverywhere{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

// More threads than this cost more CPU than they save time: a frame's bands are short, and each
// extra thread adds its wake-up and its share of the commands every band walks through.
constexpr int kMostThreads = 4;

// Hashing in the manner of xxHash64: a round takes in a value, Finished spreads every bit.
constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full;
// The result depends on the order of the values, so the same commands recorded in another order
// give another hash.
inline uint64_t Round(uint64_t acc, uint64_t value) { return std::rotl(acc + value * kP2, 31) * kP1; }
inline uint64_t Finished(uint64_t h) {
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= 0x165667B19E3779F9ull;
    return h ^ (h >> 32);
}
// Both halves go through uint32_t first, or a negative b would sign-extend over a: Pair(0, -1) is
// 0x00000000FFFFFFFF.
inline uint64_t Pair(int a, int b) { return (uint64_t{static_cast<uint32_t>(a)} << 32) | static_cast<uint32_t>(b); }
// memcpy rather than std::bit_cast, which the WebAssembly toolchain's library lacks.
inline uint64_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
inline uint64_t TintBits(raster::Tint t) { return (uint64_t{t.r} << 24) | (uint64_t{t.g} << 16) | (uint64_t{t.b} << 8) | t.a; }
}  // namespace

int SoftwareFrame::UsableCores() {
#ifdef __linux__
    // The cores this process may run on (taskset, a container's cpuset), not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the call fails, the count falls through to the portable one below.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of one.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int SoftwareFrame::DefaultThreads() { return std::min(UsableCores(), kMostThreads); }

SoftwareFrame::SoftwareFrame(int threads) {
    if (threads <= 0) threads = DefaultThreads();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    threads = 1;  // a page without cross-origin isolation has no threads: the game thread draws all
#endif
    // Counts from 1 because the thread that calls Finish draws as well: 4 threads means 3 workers,
    // and 1 means none.
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

SoftwareFrame::~SoftwareFrame() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so a worker that has just tested its wait condition cannot miss the
        // wake-up and leave join waiting for ever.
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void SoftwareFrame::Clear(uint32_t argb) {
    // Whatever was recorded before is dropped undrawn, since the clear would paint over it. This
    // also puts the Clear at the front of the list, which is how FindChanges recognises a frame
    // that can be compared.
    commands_.clear();
    polygons_.clear();
    keepers_.clear();
    Command c;
    c.kind = Kind::Clear;
    c.argb = argb;
    c.box = kEverywhere;
    c.cover = kEverywhere;
    Record(c);
}

void SoftwareFrame::FillRect(raster::Box rect, raster::Tint color, raster::Box clip) {
    Command c;
    c.kind = Kind::Fill;
    c.tint = color;
    c.box = rect.Intersect(clip);
    if (c.box.empty() || color.a == 0) return;
    // Only a full-alpha fill hides what is behind it; a translucent one still needs the earlier
    // commands drawn.
    if (color.a == 255) c.cover = c.box;
    Record(c);
}

void SoftwareFrame::Copy(Keeper keeper, const raster::Image& image, int sx, int sy, int w, int h, int dx, int dy,
                         raster::Tint tint, bool blend, raster::Box clip) {
    Command c;
    c.kind = Kind::Copy;
    c.box = raster::Box{dx, dy, dx + w, dy + h}.Intersect(clip);
    // Without blending, a copy of alpha 0 still writes its pixels, so it is skipped only when it
    // blends.
    if (c.box.empty() || (blend && tint.a == 0)) return;
    c.image = image;
    // The placement stays unclipped beside the clipped box: the source pixel is found from the
    // distance to dx, dy, which clipping must not shift.
    c.sx = sx, c.sy = sy, c.w = w, c.h = h, c.dx = dx, c.dy = dy;
    c.tint = tint;
    c.blend = blend;
    c.cover = raster::CopyCover(clip, image, sx, sy, w, h, dx, dy, tint, blend);
    Record(c);
    if (keeper) keepers_.push_back(std::move(keeper));
}

void SoftwareFrame::ScaledCopy(Keeper keeper, const raster::Image& image, const int block[4], int dx, int dy, int w,
                               int h, int flip, raster::Tint tint, bool blend, raster::Box clip) {
    Command c;
    c.kind = Kind::Scaled;
    c.box = raster::Box{dx, dy, dx + w, dy + h}.Intersect(clip);
    if (c.box.empty() || (blend && tint.a == 0) || block[2] <= 0 || block[3] <= 0) return;
    c.image = image;
    // block is x, y, width and height within the picture; w and h are the size on the target.
    c.sx = block[0], c.sy = block[1], c.sw = block[2], c.sh = block[3];
    c.w = w, c.h = h, c.dx = dx, c.dy = dy;
    c.flip = flip;
    c.tint = tint;
    c.blend = blend;
    c.cover = raster::ScaledCover(clip, image, block, dx, dy, w, h, (flip & 2) != 0, tint, blend);
    Record(c);
    if (keeper) keepers_.push_back(std::move(keeper));
}

void SoftwareFrame::Polygon(Keeper keeper, const raster::Image* image, const raster::Polygon& polygon,
                            raster::Box clip) {
    Command c;
    c.kind = Kind::Polygon;
    c.box = polygon.bounds.Intersect(clip);
    if (c.box.empty()) return;
    if (image) c.image = *image;
    // Kept as an index, not a pointer, because a later push_back may move the polygons.
    c.polygon = static_cast<int>(polygons_.size());
    polygons_.push_back(polygon);
    Record(c);
    if (keeper) keepers_.push_back(std::move(keeper));
}

void SoftwareFrame::Record(Command& c) {
    // Everything that decides which pixels the command writes and how; the pictures it reads by
    // their content, as the same pixels may move in memory and new ones may reuse old memory.
    uint64_t h = Round(kP1, static_cast<uint64_t>(c.kind) | (uint64_t{c.blend} << 8) | (TintBits(c.tint) << 16));
    h = Round(h, c.argb);
    h = Round(h, Pair(c.box.x0, c.box.y0));
    h = Round(h, Pair(c.box.x1, c.box.y1));
    if (c.kind == Kind::Copy || c.kind == Kind::Scaled || (c.kind == Kind::Polygon && c.image.data)) {
        // A picture with content 0 cannot be recognised from frame to frame, so it gets a new
        // number each time and its tiles are drawn again.
        h = Round(h, c.image.content ? c.image.content : ~++unknownContent_);
        h = Round(h, Pair(c.image.width, c.image.height));
        h = Round(h, static_cast<uint64_t>(c.image.pitch));
    }
    h = Round(h, Pair(c.sx, c.sy));
    h = Round(h, Pair(c.w, c.h));
    h = Round(h, Pair(c.dx, c.dy));
    h = Round(h, Pair(c.sw, c.sh));
    h = Round(h, static_cast<uint64_t>(c.flip));
    if (c.kind == Kind::Polygon) {
        // The index itself stays out of the hash: it shifts when an earlier polygon comes or goes,
        // though this one looks the same.
        const raster::Polygon& p = polygons_[static_cast<size_t>(c.polygon)];
        h = Round(h, Pair(p.count, p.textured | (p.oneColor << 1)));
        for (int i = 0; i < p.count; ++i) h = Round(h, (Bits(p.x[i]) << 32) | Bits(p.y[i]));
        h = Round(h, Pair(p.bounds.x0, p.bounds.y0));
        h = Round(h, Pair(p.bounds.x1, p.bounds.y1));
        h = Round(h, TintBits(p.color));
        for (const raster::Plane* plane : {&p.u, &p.v, &p.r, &p.g, &p.b, &p.a}) {
            h = Round(h, (Bits(plane->at) << 32) | Bits(plane->dx));
            h = Round(h, Bits(plane->dy));
        }
    }
    c.hash = Finished(h);
    commands_.push_back(c);
}

void SoftwareFrame::FindChanges(const raster::Pixels& target) {
    // Rounded up, so a partial tile at the right or bottom edge counts as a whole one.
    const int columns = (target.width + kTile - 1) / kTile, rows = (target.height + kTile - 1) / kTile;
    const raster::Box all{0, 0, target.width, target.height};
    // Only a frame that starts afresh can be compared: one that draws over what was there (the
    // rest of a frame after a screenshot) is drawn as it is, and what it leaves is not known.
    const bool fresh = commands_.front().kind == Kind::Clear;
    // Equal hashes only mean the same drawing; skipping a tile also needs the old pixels to be in
    // place, hence the same memory, size and pitch.
    const bool comparable = fresh && known_ && shown_.data == target.data && shown_.width == target.width &&
                            shown_.height == target.height && shown_.pitch == target.pitch;
    tileHashes_.assign(fresh ? static_cast<size_t>(columns) * static_cast<size_t>(rows) : 0, kP2);
    if (fresh) {
        for (const Command& c : commands_) {
            const raster::Box box = c.box.Intersect(all);
            if (box.empty()) continue;
            // x1 and y1 are exclusive, hence the -1: a box from 0 to kTile touches only the first
            // column.
            const int tx0 = box.x0 / kTile, tx1 = (box.x1 - 1) / kTile, ty0 = box.y0 / kTile, ty1 = (box.y1 - 1) / kTile;
            for (int ty = ty0; ty <= ty1; ++ty) {
                uint64_t* row = tileHashes_.data() + static_cast<size_t>(ty) * static_cast<size_t>(columns);
                // A tile takes in every command whose box reaches it, so one that moves away
                // changes the tiles it left as well as those it enters.
                for (int tx = tx0; tx <= tx1; ++tx) row[tx] = Round(row[tx], c.hash);
            }
        }
    }
    boxes_.clear();
    drawnTiles_ = 0;
    if (comparable) {
        // Each row of tiles in runs of changed ones.
        for (int ty = 0; ty < rows; ++ty) {
            const size_t at = static_cast<size_t>(ty) * static_cast<size_t>(columns);
            for (int tx = 0; tx < columns;) {
                if (tileHashes_[at + static_cast<size_t>(tx)] == lastTileHashes_[at + static_cast<size_t>(tx)]) {
                    ++tx;
                    continue;
                }
                int end = tx + 1;
                while (end < columns && tileHashes_[at + static_cast<size_t>(end)] != lastTileHashes_[at + static_cast<size_t>(end)]) ++end;
                // Edge tiles are cut to the target's size, so no box reaches past its pixels.
                boxes_.push_back({tx * kTile, ty * kTile, std::min(target.width, end * kTile), std::min(target.height, (ty + 1) * kTile)});
                drawnTiles_ += end - tx;
                tx = end;
            }
        }
    } else {
        // All of it, in a few bands a thread, so that one busy band (the light show's beams)
        // does not hold up the others.
        const int bandRows = std::max(8, (target.height + threads() * 4 - 1) / (threads() * 4));
        // With 720 rows and 4 threads, bandRows is (720 + 15) / 16 = 45, which makes 16 bands.
        for (int y = 0; y < target.height; y += bandRows) boxes_.push_back({0, y, target.width, std::min(target.height, y + bandRows)});
        drawnTiles_ = columns * rows;
    }
    // After a frame that did not start with a Clear, lastTileHashes_ is left empty; known_ being
    // false keeps the next frame from reading it.
    known_ = fresh;
    shown_ = target;
    tileHashes_.swap(lastTileHashes_);
}

size_t SoftwareFrame::FirstShown(const raster::Box& box) const {
    // Searches backwards for the latest command that covers the whole box. Command 0 is not
    // tested, as it is the starting point when nothing later covers the box.
    for (size_t i = commands_.size(); i-- > 1;)
        if (commands_[i].cover.Contains(box)) return i;
    return 0;
}

void SoftwareFrame::DrawBox(int index) {
    const raster::Box area = boxes_[static_cast<size_t>(index)];
    // Column by column of tiles, from the last command that hides the rest; neighbours that
    // start at the same command are drawn together.
    auto tileEnd = [&](int x) { return std::min(area.x1, (x / kTile + 1) * kTile); };
    for (int x = area.x0; x < area.x1;) {
        int end = tileEnd(x);
        const size_t first = FirstShown({x, area.y0, end, area.y1});
        while (end < area.x1 && FirstShown({end, area.y0, tileEnd(end), area.y1}) == first) end = tileEnd(end);
        DrawCommands({x, area.y0, end, area.y1}, first);
        x = end;
    }
}

void SoftwareFrame::DrawCommands(const raster::Box& area, size_t first) {
    // Recording order matters, as blended commands build on the pixels under them. Clipping to
    // area keeps each thread inside its own box, and the boxes do not overlap, so pixels need no
    // lock.
    for (size_t i = first; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        raster::Box box = c.box.Intersect(area);
        if (box.empty()) continue;
        switch (c.kind) {
            case Kind::Clear: raster::Fill(target_, box, c.argb); break;
            case Kind::Fill: raster::BlendFill(target_, box, c.tint); break;
            case Kind::Copy:
                raster::Copy(target_, box, c.image, c.sx, c.sy, c.w, c.h, c.dx, c.dy, c.tint, c.blend);
                break;
            case Kind::Scaled: {
                const int block[4] = {c.sx, c.sy, c.sw, c.sh};
                // Bit 1 mirrors across, bit 2 upside down (SDL_RendererFlip).
                raster::ScaledCopy(target_, box, c.image, block, c.dx, c.dy, c.w, c.h, (c.flip & 1) != 0,
                                   (c.flip & 2) != 0, c.tint, c.blend);
                break;
            }
            case Kind::Polygon:
                raster::Draw(target_, box, polygons_[static_cast<size_t>(c.polygon)], c.image.data ? &c.image : nullptr);
                break;
        }
    }
}

void SoftwareFrame::Work() {
    // The last generation this worker took part in; it keeps one wake-up from being served twice.
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
        }
        // Read without the lock: Finish fills the boxes before it raises generation_ under the
        // mutex, and this worker saw the new value under that same mutex.
        const int count = static_cast<int>(boxes_.size());
        // fetch_add gives each index to one thread, so a slow box holds up only the thread that
        // drew it.
        for (int i; (i = nextBox_.fetch_add(1)) < count;) DrawBox(i);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }
}

bool SoftwareFrame::Finish(const raster::Pixels& target) {
    bool drawn = false;
    if (!commands_.empty() && (!target.data || target.width <= 0 || target.height <= 0)) {
        // The commands are lost without being drawn, so the next frame must not be compared with
        // an older one and is drawn whole.
        known_ = false;
    } else if (!commands_.empty()) {
        FindChanges(target);
        // No boxes means each tile matches the previous frame; the workers are left asleep and the
        // result is false.
        drawn = !boxes_.empty();
        if (drawn) {
            target_ = target;
            // The target and the counter must be set before generation_ changes, since a worker
            // may start drawing from that moment.
            nextBox_.store(0);
            if (!workers_.empty()) {
                std::lock_guard<std::mutex> lock(mutex_);
                // Counts all workers, including those that wake to find no box left; each one
                // reports back before Finish goes on.
                busy_ = static_cast<int>(workers_.size());
                ++generation_;
            }
            wake_.notify_all();
            const int count = static_cast<int>(boxes_.size());
            for (int i; (i = nextBox_.fetch_add(1)) < count;) DrawBox(i);
            if (!workers_.empty()) {
                std::unique_lock<std::mutex> lock(mutex_);
                // Workers read the commands, polygons and pictures until they report, so the lists
                // below may be cleared only after this wait.
                done_.wait(lock, [&] { return busy_ == 0; });
            }
        }
    }
    commands_.clear();
    polygons_.clear();
    // Lets go of the pictures held for this frame, whether or not it was drawn.
    keepers_.clear();
    return drawn;
}

}  // namespace engine
