/*
 * Decides for the back-ends whether a polygon has anything to show and whether it can be drawn as
 * a plain copy of texture pixels. ShapeOf rejects empty or off-target polygons, stores the corners
 * and, for a textured quad, asks AsBlit for an upright rectangle with its source pixels and
 * mirroring. Whatever AsBlit refuses stays a general polygon.
 */
#include "platform/render/DrawBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture.h"

namespace engine {

namespace {

bool Near(float a, float b) { return std::abs(a - b) < 1e-3f; }

// A quad with edges along the axes whose texture runs along them too: SDL copies it, and the
// software path copies (or stretches) its pixels.
bool AsBlit(const Vector2* p, const Vector2* uv, float minX, float minY, float maxX, float maxY, const Texture& texture,
            Blit& out) {
    for (int i = 0; i < 4; ++i) {
        Vector2 e = p[(i + 1) % 4] - p[i];
        if (!Near(e.x, 0) && !Near(e.y, 0)) return false;
    }
    // Corners are found by position, so the quad may start at any corner and wind either way.
    // Requiring v constant along the top and u constant down the right side rules out a texture
    // turned by 90 degrees.
    int tl = -1, tr = -1, br = -1;
    for (int i = 0; i < 4; ++i) {
        bool left = Near(p[i].x, minX), top = Near(p[i].y, minY);
        if (left && top) tl = i;
        else if (!left && top) tr = i;
        else if (!left && !top) br = i;
    }
    if (tl < 0 || tr < 0 || br < 0 || !Near(uv[tr].y, uv[tl].y) || !Near(uv[tr].x, uv[br].x)) return false;
    float uL = uv[tl].x, uR = uv[tr].x, vT = uv[tl].y, vB = uv[br].y;
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    int sx0 = static_cast<int>(std::lround(std::min(uL, uR) * tw));
    int sx1 = static_cast<int>(std::lround(std::max(uL, uR) * tw));
    // v runs up but texture rows run down: with th = 100 and v from 0.5 to 1, rows 0 to 50 are
    // copied.
    int sy0 = static_cast<int>(std::lround((1 - std::max(vT, vB)) * th));
    int sy1 = static_cast<int>(std::lround((1 - std::min(vT, vB)) * th));
    out.src[0] = sx0;
    out.src[1] = sy0;
    out.src[2] = sx1 - sx0;
    out.src[3] = sy1 - sy0;
    out.dst = {minX, minY, maxX - minX, maxY - minY};
    out.flip = 0;
    if (uL > uR) out.flip |= Blit::kFlipX;
    if (vT < vB) out.flip |= Blit::kFlipY;
    return true;
}

}  // namespace

bool ShapeOf(const Texture* texture, const PixelCorner* v, int n, const DrawArea& area, PolygonShape& out) {
    if (n < 3) return false;
    float minX = v[0].p.x, maxX = minX, minY = v[0].p.y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, v[i].p.x);
        maxX = std::max(maxX, v[i].p.x);
        minY = std::min(minY, v[i].p.y);
        maxY = std::max(maxY, v[i].p.y);
    }
    if (maxX <= 0 || maxY <= 0 || minX >= area.width || minY >= area.height || maxX - minX < 1e-4f ||
        maxY - minY < 1e-4f)
        return false;
    n = std::min(n, PolygonShape::kMaxCorners);
    for (int i = 0; i < n; ++i) out.points[i] = v[i].p, out.uvs[i] = v[i].uv;
    out.count = n;
    out.isBlit = texture && n == 4 && AsBlit(out.points, out.uvs, minX, minY, maxX, maxY, *texture, out.blit);
    // Rounding can leave a blit without source pixels: u from 0 to 0.001 on a texture 100 wide
    // gives width 0.
    return !(out.isBlit && (out.blit.src[2] <= 0 || out.blit.src[3] <= 0));
}

}  // namespace engine
