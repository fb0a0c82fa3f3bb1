#pragma once
// SdlDrawBackend: every draw call goes to SDL's renderer as it comes (SDL_RenderCopy for
// pictures on the axes, SDL_RenderGeometry for the rest). Draws on accelerated renderers, and
// on software ones in the plain draw mode.
#include <vector>

#include <SDL_render.h>

#include "platform/render/DrawBackend.h"

namespace engine {

class RenderDevice;

class SdlDrawBackend final : public DrawBackend {
public:
    // Draws with device's renderer and its GPU copies of textures; device outlives this.
    explicit SdlDrawBackend(RenderDevice& device) : device_(device) {}

    void Clear(Color color) override;
    bool DrawPolygon(Texture* texture, const PixelCorner* corners, int count, Color tint, const DrawArea& area) override;
    bool FillQuad(const PixelCorner corners[4], Color color, const DrawArea& area) override;
    bool FillRect(Rect rect, Color color, const DrawArea& area) override;
    bool DrawTriangles(Texture* texture, std::span<const DrawVertex> vertices, std::span<const int> indices,
                       const DrawArea& area) override;
    void SetClip(const raster::Box* clip) override;
    void Present() override;

private:
    RenderDevice& device_;
    std::vector<SDL_Vertex> vertices_;  // reused by DrawTriangles
};

}  // namespace engine
