#pragma once
// BareDrawBackend: draws nothing but the clear, which (with flushing and presenting) goes to the
// back-end it stands in for. What a frame costs without its drawing (the benchmark); draw calls
// report that nothing was drawn.
#include "platform/render/DrawBackend.h"

namespace engine {

class BareDrawBackend final : public DrawBackend {
public:
    // under outlives this.
    explicit BareDrawBackend(DrawBackend& under) : under_(under) {}

    void Clear(Color color) override { under_.Clear(color); }
    bool DrawPolygon(Texture*, const PixelCorner*, int, Color, const DrawArea&) override { return false; }
    bool FillQuad(const PixelCorner[4], Color, const DrawArea&) override { return false; }
    bool FillRect(Rect, Color, const DrawArea&) override { return false; }
    bool DrawTriangles(Texture*, std::span<const DrawVertex>, std::span<const int>, const DrawArea&) override {
        return false;
    }
    void Flush() override { under_.Flush(); }
    void Present() override { under_.Present(); }
    SoftwareFrame* softwareFrame() override { return under_.softwareFrame(); }
    SpriteCache* spriteCache() override { return under_.spriteCache(); }

private:
    DrawBackend& under_;
};

}  // namespace engine
