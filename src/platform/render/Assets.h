#pragma once
// Asset cache for textures and sprites. Paths are relative to Application::assetPath() unless
// absolute. SVG art is rasterised at the screen's raster scale (the render system keeps it at
// screen height / 1536, so art is as sharp as the screen shows it) and rasterised again whenever
// the scale changes; PNG is loaded as it is. A texture nobody else holds is freed when
// a scene unloads (SceneManager::OnReleaseUnusedAssets) or on ReleaseUnused().
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Sprite;
class Texture;

class Assets {
public:
    static std::string ResolvePath(const std::string& path);
    // Cached by path. Logs "Missing asset: PATH" (or the loader's reason) and returns null; a
    // path that failed once stays failed without a second message until Clear().
    static std::shared_ptr<Texture> LoadTexture(const std::string& path);
    // An SVG rasterised at exactly width x height pixels (one may be 0: keep the aspect), cached
    // by path and size. Other formats ignore the size.
    static std::shared_ptr<Texture> LoadTexture(const std::string& path, int width, int height);
    // A sprite over the whole texture; the sprite's size in world units is the authored size
    // divided by pixelsPerUnit, whatever the raster scale.
    static std::shared_ptr<Sprite> LoadSprite(const std::string& path, Vector2 pivot = {0.5f, 0.5f},
                                              float pixelsPerUnit = 100);

    // Texture pixels per authored pixel for screen-scaled SVG. A new scale rasterises every
    // cached screen-scaled texture again whose size changes with it (unless it is pinned by
    // painting): it then holds what a texture loaded at that scale holds. Costs a rasterising
    // of all that art, so the render system calls it once the window's size has settled.
    static float rasterScale();
    static void SetRasterScale(float scale);

    // Rasterises, on a worker thread, the screen-scaled SVG art at path (a file, or a folder ending
    // in '/': the SVGs directly in it), for a scene
    // about to come: LoadTexture then takes the picture ready (or waits for the one being made,
    // or makes one not yet begun itself), so the frame that builds the scene does not rasterise it
    // all at once. Pictures the scene does not take go once it has loaded; a new raster scale
    // drops them too. Only the GPU copy, made when first drawn, stays on the game thread.
    // Paths that end in one of leaveOut ("_above.svg", or a whole path) are left out.
    static void Prepare(const std::string& art, const std::vector<std::string>& leaveOut = {});
    // Pictures prepared and not yet taken, and those still to make (for tests).
    static int preparedCount();
    static int preparingCount();
    // Waits until the worker has made every picture asked for (for tests and benchmarks).
    static void FinishPreparing();

    // Frees cached textures that nothing outside the cache holds; returns how many.
    static int ReleaseUnused();
    static int cachedCount();
    // Bytes of pixels the cached textures hold in memory (besides their copies on the renderer).
    static size_t cachedBytes();
    // Forgets everything (textures still held elsewhere live on).
    static void Clear();
};

}  // namespace engine
