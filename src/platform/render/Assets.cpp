#include "platform/render/Assets.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace engine {

namespace {

struct Entry {
    std::shared_ptr<Texture> texture;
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

std::shared_ptr<Texture> LoadSvgScaled(const std::string& full, float scale) {
    float w = 0, h = 0;
    if (!Texture::ReadSVGSize(full, w, h)) return Texture::LoadSVG(full, 0, 0);
    return Texture::LoadSVG(full, std::max(1, static_cast<int>(std::lround(w * scale))),
                            std::max(1, static_cast<int>(std::lround(h * scale))));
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
    auto t = !Present(path, full) ? nullptr : svg ? LoadSvgScaled(full, c.rasterScale) : Texture::LoadImage(full);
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
    auto t = Present(path, full) ? Texture::LoadSVG(full, width, height) : nullptr;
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
    // Up or down, every picture becomes what a screen started at this scale loads (a picture
    // kept from another size would be drawn stretched, a little blurred or aliased).
    for (auto& [path, e] : c.entries)
        if (e.screenScaled) e.texture->Rerasterize(scale);
}

int Assets::ReleaseUnused() {
    Cache& c = C();
    int n = 0;
    for (auto it = c.entries.begin(); it != c.entries.end();) {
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
    C().entries.clear();
    C().failed.clear();
}

}  // namespace engine
