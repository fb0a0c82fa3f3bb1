/*
 * Places a mesh's local vertices in the world through the object's transform and passes them to
 * the render context as one batch of untextured, tinted triangles. The world bounds use the same
 * matrix, so they follow the object as it moves. The named property calls reach the tint and
 * nothing else.
 */
#include "platform/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    if (!mesh_ || mesh_->vertices().empty()) return Bounds(m.GetPosition(), Vector3::zero());
    Vector3 lo = mesh_->bounds().min(), hi = mesh_->bounds().max();
    Bounds b(m.MultiplyPoint(lo), Vector3::zero());
    // A turned object can have any of the eight box corners as its extreme, so all are added,
    // chosen by the bits of i. For i = 5 (binary 101) that is hi.x, lo.y, hi.z; corner 0 already
    // started the box.
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(m.MultiplyPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    return b;
}

void MeshRenderer::Draw(RenderContext& context) const {
    if (!mesh_ || mesh_->triangles().empty()) return;
    if (!mesh_->IsValid()) {
        // Once per edit of the mesh, not every frame.
        if (warnedVersion_ != mesh_->version())
            Log::Error("Mesh " + mesh_->name() + " has triangle indices outside its vertices; not drawn");
        warnedVersion_ = mesh_->version();
        return;
    }
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const auto& vertices = mesh_->vertices();
    const auto& colors = mesh_->colors();
    // Colours count only when there is one per vertex; otherwise each vertex takes color_ alone.
    bool hasColors = colors.size() == vertices.size();
    std::vector<WorldVertex> world;
    world.reserve(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        world.push_back({m.MultiplyPoint(vertices[i]), (hasColors ? colors[i] : Color::white()) * color_, {}});
    context.DrawGeometryWorld(nullptr, world, mesh_->triangles());
}

bool MeshRenderer::GetNamedProperty(std::string_view name, PropertyValue& out) const {
    if (name != "color") return false;
    out = color_;
    return true;
}

bool MeshRenderer::SetNamedProperty(std::string_view name, const PropertyValue& value) {
    if (name != "color" || !std::holds_alternative<Color>(value)) return false;
    color_ = std::get<Color>(value);
    return true;
}

void MeshRenderer::DumpState(nlohmann::json& out) const {
    out["mesh"] = mesh_ ? nlohmann::json(mesh_->name()) : nlohmann::json(nullptr);
    out["vertexCount"] = mesh_ ? mesh_->vertexCount() : 0;
    Renderer::DumpState(out);
}

}  // namespace engine
