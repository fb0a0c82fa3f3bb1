/*
 * Keeps a mesh's bounds in step with its vertices and checks its triangle indices.
 */
#include "platform/render/Mesh.h"

namespace engine {

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    RecalculateBounds();
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex keeps the box from covering space that no vertex reaches.
    bounds_ = Bounds(vertices_[0], Vector3::zero());
    for (const Vector3& v : vertices_) bounds_.Encapsulate(v);
}

bool Mesh::IsValid() const {
    if (triangles_.size() % 3 != 0) return false;
    for (int i : triangles_)
        if (i < 0 || i >= vertexCount()) return false;
    return true;
}

}  // namespace engine
