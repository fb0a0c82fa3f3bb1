/*
 * Draws by handing shapes straight to SDL's renderer. Polygons, quads and rects arrive already in
 * SDL's y-down pixels, while DrawTriangles takes bottom-left positions and turns them over itself;
 * texture v is flipped in both textured paths. The draw blend mode, the clip and a texture's tint
 * live in SDL between calls, so Clear sets the first two up for the frame and textured draws set
 * the tint anew. A false result means nothing was drawn.
 */
#include "platform/render/SdlDrawBackend.h"

#include <SDL.h>

#include "platform/render/RenderContext.h"
#include "platform/render/RenderDevice.h"

namespace engine {

namespace {
SDL_Color ToSdlColor(Color c) { return {draw::Byte(c.r), draw::Byte(c.g), draw::Byte(c.b), draw::Byte(c.a)}; }
}  // namespace

void SdlDrawBackend::Clear(Color color) {
    SDL_Renderer* r = device_.sdl();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, draw::Byte(color.r), draw::Byte(color.g), draw::Byte(color.b), draw::Byte(color.a));
    SDL_RenderClear(r);
    // FillRect sets only the draw colour, so it relies on this mode for translucent fills.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

namespace {
// Geometry carries its colours in its vertices.
void Untint(SDL_Texture* gpu) {
    // These settings stay on the SDL_Texture, so the tint of an earlier blit in DrawPolygon would
    // otherwise still be on it.
    SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(gpu, 255, 255, 255);
    SDL_SetTextureAlphaMod(gpu, 255);
}
}  // namespace

bool SdlDrawBackend::DrawPolygon(Texture* texture, const PixelCorner* corners, int count, Color tint,
                                 const DrawArea& area) {
    PolygonShape shape;
    // Comes before GpuTexture, so a rejected polygon causes no upload.
    if (!ShapeOf(texture, corners, count, area, shape)) return false;
    const SDL_Color color = ToSdlColor(tint);
    SDL_Texture* gpu = texture ? device_.GpuTexture(*texture) : nullptr;
    if (texture && !gpu) return false;
    if (shape.isBlit) {
        const Blit& b = shape.blit;
        const SDL_Rect src{b.src[0], b.src[1], b.src[2], b.src[3]};
        const SDL_FRect dst{b.dst.x, b.dst.y, b.dst.width, b.dst.height};
        SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(gpu, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(gpu, color.a);
        // A mirrored blit turns by 0 degrees, so it still fills the same dst.
        if (b.flip == 0) SDL_RenderCopyF(device_.sdl(), gpu, &src, &dst);
        else SDL_RenderCopyExF(device_.sdl(), gpu, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(b.flip));
        return true;
    }
    const int n = shape.count;
    SDL_Vertex verts[PolygonShape::kMaxCorners];
    int idx[3 * (PolygonShape::kMaxCorners - 2)];
    for (int i = 0; i < n; ++i)
        verts[i] = {{shape.points[i].x, shape.points[i].y}, color, {shape.uvs[i].x, 1 - shape.uvs[i].y}};
    // A fan around corner 0 gives 3 * (n - 2) indices: 4 corners become 0,1,2 and 0,2,3. It covers
    // the shape properly only if the corners run in order around a convex outline.
    int m = 0;
    for (int i = 1; i + 1 < n; ++i) {
        idx[m++] = 0;
        idx[m++] = i;
        idx[m++] = i + 1;
    }
    if (gpu) Untint(gpu);
    SDL_RenderGeometry(device_.sdl(), gpu, verts, n, idx, m);
    return true;
}

bool SdlDrawBackend::FillQuad(const PixelCorner corners[4], Color color, const DrawArea&) {
    // SDL clips what falls off the target itself.
    SDL_Vertex verts[4];
    const SDL_Color c = ToSdlColor(color);
    for (int i = 0; i < 4; ++i) verts[i] = {{corners[i].p.x, corners[i].p.y}, c, {0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(device_.sdl(), nullptr, verts, 4, idx, 6);
    return true;
}

bool SdlDrawBackend::FillRect(Rect rect, Color color, const DrawArea&) {
    const SDL_Color c = ToSdlColor(color);
    const SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
    SDL_SetRenderDrawColor(device_.sdl(), c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(device_.sdl(), &r);
    return true;
}

bool SdlDrawBackend::DrawTriangles(Texture* texture, std::span<const DrawVertex> vertices, std::span<const int> indices,
                                   const DrawArea& area) {
    SDL_Texture* gpu = texture ? device_.GpuTexture(*texture) : nullptr;
    if (texture && !gpu) return false;
    // The member keeps its capacity, so later calls seldom allocate.
    vertices_.clear();
    vertices_.reserve(vertices.size());
    for (const DrawVertex& v : vertices)
        vertices_.push_back({{v.position.x, area.height - v.position.y}, ToSdlColor(v.color), {v.uv.x, 1 - v.uv.y}});
    if (gpu) Untint(gpu);
    // Indices beyond the last whole triangle are dropped: 8 given, 6 drawn.
    SDL_RenderGeometry(device_.sdl(), gpu, vertices_.data(), static_cast<int>(vertices_.size()), indices.data(),
                       static_cast<int>(indices.size() - indices.size() % 3));
    return true;
}

void SdlDrawBackend::SetClip(const raster::Box* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(device_.sdl(), nullptr);
        return;
    }
    raster::Box b = *clip;
    // An empty clip must hide everything; SDL reads a zero-sized rect as "no clipping".
    if (b.empty()) b = {-2, -2, -1, -1};
    const SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    SDL_RenderSetClipRect(device_.sdl(), &r);
}

void SdlDrawBackend::Present() { SDL_RenderPresent(device_.sdl()); }

}  // namespace engine
