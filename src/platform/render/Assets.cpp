#include "platform/render/Assets.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace engine {

namespace {

struct Entry {
    std::shared_ptr<Texture> texture;
    // True for SVG loaded without a size. Other formats and SVG of a fixed size keep the pixels
    // they were loaded with.
    bool screenScaled = false;
};

struct Cache {
    std::map<std::string, Entry> entries;
    // Paths (and sizes) that failed: said once, not again each time a scene asks for them.
    std::set<std::string> failed;
    float rasterScale = 0.5f;
    bool hooked = false;
};

Cache& C() {
    static Cache c;
    // Registers the release callback on first use of the cache; the flag keeps later calls from
    // adding it again.
    if (!c.hooked) {
        c.hooked = true;
        SceneManager::OnReleaseUnusedAssets().Add(&c, [] { Assets::ReleaseUnused(); });
    }
    return c;
}

bool IsSvg(const std::string& path) {
    auto ext = std::filesystem::path(path).extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ext == ".svg";
}

// Each side is at least 1 pixel, because 0 asks the loader to keep the aspect. At scale 0.5, a 300
// x 0.8 drawing becomes 150 x 1: 0.4 rounds to 0 and is raised to 1.
std::shared_ptr<Texture> LoadSvgScaled(const std::string& full, float scale) {
    float w = 0, h = 0;
    if (!Texture::ReadSVGSize(full, w, h)) return Texture::LoadSVG(full, 0, 0);
    return Texture::LoadSVG(full, std::max(1, static_cast<int>(std::lround(w * scale))),
                            std::max(1, static_cast<int>(std::lround(h * scale))));
}

// Rasterises art ahead on a thread of its own. Nothing here touches the cache above: pictures
// wait in ready_ until the game thread takes them.
class Preparer {
public:
    ~Preparer() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void Add(const std::string& full, float scale) {
        std::lock_guard lock(mutex_);
        if (ready_.count(full) || full == busy_) return;
        for (Job& j : queue_)
            if (j.full == full) return;
        queue_.push_back({full, scale});
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
        wake_.notify_one();
    }

    void Keep(const std::string& full, std::shared_ptr<Texture> texture, float scale) {
        std::lock_guard lock(mutex_);
        if (full != busy_) ready_[full] = {std::move(texture), scale};
    }

    // The picture of full prepared at scale, or null: not asked for, failed (the caller loads it
    // and says why), or not begun (the caller makes it now rather than wait its turn).
    std::shared_ptr<Texture> Take(const std::string& full, float scale) {
        std::unique_lock lock(mutex_);
        auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.full == full; });
        if (queued != queue_.end()) {
            queue_.erase(queued);
            return nullptr;
        }
        done_.wait(lock, [&] { return busy_ != full; });
        auto it = ready_.find(full);
        if (it == ready_.end()) return nullptr;
        Ready r = std::move(it->second);
        ready_.erase(it);
        if (!r.texture || r.scale != scale) return nullptr;
        taken_ = true;
        return r.texture;
    }

    // A scene has loaded: when it took prepared pictures, it was the one they were made for, and
    // what it left is not needed.
    void SceneLoaded() {
        std::lock_guard lock(mutex_);
        if (!taken_) return;
        taken_ = false;
        queue_.clear();
        ready_.clear();
    }

    void Rescale(float scale) {
        std::lock_guard lock(mutex_);
        for (Job& j : queue_) j.scale = scale;
        for (auto it = ready_.begin(); it != ready_.end();)
            it = it->second.scale == scale ? std::next(it) : ready_.erase(it);
    }

    void Clear() {
        std::unique_lock lock(mutex_);
        queue_.clear();
        done_.wait(lock, [&] { return busy_.empty(); });
        ready_.clear();
        taken_ = false;
    }

    void Finish() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return queue_.empty() && busy_.empty(); });
    }

    int ready() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(ready_.size());
    }
    int waiting() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(queue_.size()) + (busy_.empty() ? 0 : 1);
    }

private:
    struct Job {
        std::string full;
        float scale = 1;
    };
    struct Ready {
        std::shared_ptr<Texture> texture;
        float scale = 1;
    };

    void Work() {
#if defined(__linux__)
        // Behind the frame's own threads: it uses what they leave.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = job.full;
            lock.unlock();
            std::string reason;
            std::shared_ptr<Texture> t = LoadSvgQuietly(job.full, job.scale, reason);
            lock.lock();
            ready_[job.full] = {std::move(t), job.scale};
            busy_.clear();
            done_.notify_all();
        }
    }

    static std::shared_ptr<Texture> LoadSvgQuietly(const std::string& full, float scale, std::string& reason) {
        float w = 0, h = 0;
        if (!Texture::ReadSVGSize(full, w, h)) return nullptr;
        return Texture::RasteriseSVG(full, std::max(1, static_cast<int>(std::lround(w * scale))),
                                     std::max(1, static_cast<int>(std::lround(h * scale))), reason);
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> queue_;
    std::map<std::string, Ready> ready_;
    std::string busy_;  // being made now
    bool taken_ = false;
    bool quit_ = false;
    std::thread worker_;
};

Preparer& P() {
    static Preparer p;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        SceneManager::OnSceneLoaded().Add(&p, [](const std::string&) { P().SceneLoaded(); });
    }
    return p;
}

}  // namespace

std::string Assets::ResolvePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return Application::assetPath() + "/" + path;
}

namespace {

// A missing file is news of its own; any other trouble (a folder, a link loop, an unreadable
// folder on the way) is left to the loader, which names the file and says what is wrong with it.
bool Present(const std::string& path, const std::string& full) {
    std::error_code ec;
    if (std::filesystem::exists(full, ec) || ec) return true;
    Log::Error("Missing asset: " + path);
    return false;
}

}  // namespace

std::shared_ptr<Texture> Assets::LoadTexture(const std::string& path) {
    Cache& c = C();
    auto it = c.entries.find(path);
    if (it != c.entries.end()) return it->second.texture;
    if (c.failed.count(path)) return nullptr;
    std::string full = ResolvePath(path);
    bool svg = IsSvg(full);
    std::shared_ptr<Texture> t;
    if (Present(path, full)) {
        if (svg) t = P().Take(full, c.rasterScale);
        if (!t) t = svg ? LoadSvgScaled(full, c.rasterScale) : Texture::LoadImage(full);
    }
    if (!t) {
        c.failed.insert(path);
        return nullptr;
    }
    c.entries[path] = {t, svg};
    return t;
}

std::shared_ptr<Texture> Assets::LoadTexture(const std::string& path, int width, int height) {
    std::string full = ResolvePath(path);
    if (!IsSvg(full)) return LoadTexture(path);
    Cache& c = C();
    std::string key = path + "@" + std::to_string(width) + "x" + std::to_string(height);
    auto it = c.entries.find(key);
    if (it != c.entries.end()) return it->second.texture;
    if (c.failed.count(key)) return nullptr;
    std::shared_ptr<Texture> t;
    if (Present(path, full)) {
        // Art prepared at the screen's scale serves a load at the very size it was made at (a
        // scene's edge art at the screen's scale): the same rasterising, done already.
        float aw = 0, ah = 0;
        if (Texture::ReadSVGSize(full, aw, ah) && aw > 0 && ah > 0) {
            const int pw = std::max(1, static_cast<int>(std::lround(aw * c.rasterScale)));
            const int ph = std::max(1, static_cast<int>(std::lround(ah * c.rasterScale)));
            int w = 0, h = 0;
            Texture::SvgRequestSize(aw, ah, width, height, w, h);
            if (w == pw && h == ph) t = P().Take(full, c.rasterScale);
        }
        if (!t) t = Texture::LoadSVG(full, width, height);
    }
    if (!t) {
        c.failed.insert(key);
        return nullptr;
    }
    c.entries[key] = {t, false};
    return t;
}

std::shared_ptr<Sprite> Assets::LoadSprite(const std::string& path, Vector2 pivot, float pixelsPerUnit) {
    auto t = LoadTexture(path);
    if (!t) return nullptr;
    return Sprite::FromTexture(std::move(t), pivot, pixelsPerUnit);
}

float Assets::rasterScale() { return C().rasterScale; }

void Assets::SetRasterScale(float scale) {
    Cache& c = C();
    if (scale <= 0) return;
    c.rasterScale = scale;
    P().Rescale(scale);
    // Up or down, every picture becomes what a screen started at this scale loads (a picture
    // kept from another size would be drawn stretched, a little blurred or aliased).
    for (auto& [path, e] : c.entries)
        if (e.screenScaled) e.texture->Rerasterize(scale);
}

void Assets::Prepare(const std::string& art, const std::vector<std::string>& leaveOut) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)art;  // no threads: the scene rasterises its art as it loads
    (void)leaveOut;
#else
    Cache& c = C();
    std::vector<std::string> paths;
    if (!art.empty() && art.back() == '/') {
        std::error_code ec;
        for (const auto& file : std::filesystem::directory_iterator(ResolvePath(art), ec))
            if (file.is_regular_file(ec) && IsSvg(file.path().string())) paths.push_back(art + file.path().filename().string());
        // In name order, so that a run is the same every time.
        std::sort(paths.begin(), paths.end());
    } else if (IsSvg(art)) {
        paths.push_back(art);
    }
    for (const std::string& path : paths) {
        const auto endsIn = [&path](const std::string& end) { return path.ends_with(end); };
        if (std::any_of(leaveOut.begin(), leaveOut.end(), endsIn)) continue;
        auto it = c.entries.find(path);
        // Art cached now (the greeting's own) is kept for the scene: its unloading would free it.
        if (it != c.entries.end()) P().Keep(ResolvePath(path), it->second.texture, c.rasterScale);
        else P().Add(ResolvePath(path), c.rasterScale);
    }
#endif
}

int Assets::preparedCount() { return P().ready(); }
int Assets::preparingCount() { return P().waiting(); }
void Assets::FinishPreparing() { P().Finish(); }

int Assets::ReleaseUnused() {
    Cache& c = C();
    int n = 0;
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the texture.
        if (it->second.texture.use_count() == 1) {
            it = c.entries.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

int Assets::cachedCount() { return static_cast<int>(C().entries.size()); }

size_t Assets::cachedBytes() {
    size_t bytes = 0;
    for (const auto& [path, e] : C().entries)
        bytes += e.texture->heldBytes();
    return bytes;
}

void Assets::Clear() {
    P().Clear();
    C().entries.clear();
    C().failed.clear();
}

}  // namespace engine
