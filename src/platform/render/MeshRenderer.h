#pragma once
// MeshRenderer: draws a shared mesh with its vertex colours (times color) at its object's
// transform, through SDL_RenderGeometry.
#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    // Tint applied to every vertex colour (white: the colours as they are).
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    Bounds bounds() const override;
    void Draw(RenderContext& context) const override;
    bool GetNamedProperty(std::string_view name, PropertyValue& out) const override;
    bool SetNamedProperty(std::string_view name, const PropertyValue& value) override;
    void DumpState(nlohmann::json& out) const override;

private:
    std::shared_ptr<Mesh> mesh_;
    Color color_ = Color::white();
    mutable uint64_t warnedVersion_ = ~uint64_t{0};
};

}  // namespace engine
