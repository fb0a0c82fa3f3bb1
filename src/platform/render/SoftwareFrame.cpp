#include "platform/render/SoftwareFrame.h"

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace engine {

namespace {
constexpr raster::Box kEverywhere{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

// More threads than this cost more CPU than they save time: a frame's bands are short, and each
// extra thread adds its wake-up and its share of the commands every band walks through.
constexpr int kMostThreads = 4;
}  // namespace

int SoftwareFrame::UsableCores() {
#ifdef __linux__
    // The cores this process may run on (taskset, a container's cpuset), not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int SoftwareFrame::DefaultThreads() { return std::min(UsableCores(), kMostThreads); }

SoftwareFrame::SoftwareFrame(int threads) {
    if (threads <= 0) threads = DefaultThreads();
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

SoftwareFrame::~SoftwareFrame() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void SoftwareFrame::Clear(uint32_t argb) {
    commands_.clear();
    polygons_.clear();
    keepers_.clear();
    Command c;
    c.kind = Kind::Clear;
    c.argb = argb;
    c.box = kEverywhere;
    commands_.push_back(c);
}

void SoftwareFrame::FillRect(raster::Box rect, raster::Tint color, raster::Box clip) {
    Command c;
    c.kind = Kind::Fill;
    c.tint = color;
    c.box = rect.Intersect(clip);
    if (c.box.empty() || color.a == 0) return;
    commands_.push_back(c);
}

void SoftwareFrame::Copy(Keeper keeper, const raster::Image& image, int sx, int sy, int w, int h, int dx, int dy,
                         raster::Tint tint, bool blend, raster::Box clip) {
    Command c;
    c.kind = Kind::Copy;
    c.box = raster::Box{dx, dy, dx + w, dy + h}.Intersect(clip);
    if (c.box.empty() || (blend && tint.a == 0)) return;
    c.image = image;
    c.sx = sx, c.sy = sy, c.w = w, c.h = h, c.dx = dx, c.dy = dy;
    c.tint = tint;
    c.blend = blend;
    commands_.push_back(c);
    if (keeper) keepers_.push_back(std::move(keeper));
}

void SoftwareFrame::ScaledCopy(Keeper keeper, const raster::Image& image, const int block[4], int dx, int dy, int w,
                               int h, int flip, raster::Tint tint, bool blend, raster::Box clip) {
    Command c;
    c.kind = Kind::Scaled;
    c.box = raster::Box{dx, dy, dx + w, dy + h}.Intersect(clip);
    if (c.box.empty() || (blend && tint.a == 0) || block[2] <= 0 || block[3] <= 0) return;
    c.image = image;
    c.sx = block[0], c.sy = block[1], c.sw = block[2], c.sh = block[3];
    c.w = w, c.h = h, c.dx = dx, c.dy = dy;
    c.flip = flip;
    c.tint = tint;
    c.blend = blend;
    commands_.push_back(c);
    if (keeper) keepers_.push_back(std::move(keeper));
}

void SoftwareFrame::Polygon(Keeper keeper, const raster::Image* image, const raster::Polygon& polygon,
                            raster::Box clip) {
    Command c;
    c.kind = Kind::Polygon;
    c.box = polygon.bounds.Intersect(clip);
    if (c.box.empty()) return;
    if (image) c.image = *image;
    c.polygon = static_cast<int>(polygons_.size());
    polygons_.push_back(polygon);
    commands_.push_back(c);
    if (keeper) keepers_.push_back(std::move(keeper));
}

void SoftwareFrame::DrawBand(int band) {
    const raster::Box rows{0, band * bandRows_, target_.width, std::min(target_.height, (band + 1) * bandRows_)};
    for (const Command& c : commands_) {
        raster::Box box = c.box.Intersect(rows);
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
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
        }
        for (int band; (band = nextBand_.fetch_add(1)) < bands_;) DrawBand(band);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }
}

void SoftwareFrame::Finish(const raster::Pixels& target) {
    if (!commands_.empty() && target.data && target.width > 0 && target.height > 0) {
        target_ = target;
        // A few bands a thread, so that one busy band (the light show's beams) does not hold
        // up the others.
        bandRows_ = std::max(8, (target.height + threads() * 4 - 1) / (threads() * 4));
        bands_ = (target.height + bandRows_ - 1) / bandRows_;
        nextBand_.store(0);
        if (!workers_.empty()) {
            std::lock_guard<std::mutex> lock(mutex_);
            busy_ = static_cast<int>(workers_.size());
            ++generation_;
        }
        wake_.notify_all();
        for (int band; (band = nextBand_.fetch_add(1)) < bands_;) DrawBand(band);
        if (!workers_.empty()) {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [&] { return busy_ == 0; });
        }
    }
    commands_.clear();
    polygons_.clear();
    keepers_.clear();
}

}  // namespace engine
