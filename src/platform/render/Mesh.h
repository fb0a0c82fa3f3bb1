#pragma once
// Mesh: triangles with vertex colours in local units, shared by shared_ptr (painting a shared
// mesh changes every renderer that shows it).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Mesh {
public:
    static std::shared_ptr<Mesh> Create(std::string name = "Mesh") {
        auto m = std::make_shared<Mesh>();
        m->name_ = std::move(name);
        return m;
    }
    std::shared_ptr<Mesh> Copy() const { return std::make_shared<Mesh>(*this); }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Recalculates the bounds. Colours that no longer match the vertex count are drawn white.
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Color>& colors() const { return colors_; }
    void SetColors(std::vector<Color> colors) { colors_ = std::move(colors); ++version_; }
    // Three indices per triangle.
    const std::vector<int>& triangles() const { return triangles_; }
    void SetTriangles(std::vector<int> triangles) { triangles_ = std::move(triangles); ++version_; }
    // Texture coordinates (unused by the vertex-colour drawing, kept for painters).
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetUV(std::vector<Vector2> uv) { uv_ = std::move(uv); }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Local box around the vertices.
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // True when every triangle index names a vertex and the count is a multiple of three.
    bool IsValid() const;
    // Changes with every edit (renderers cache converted data by it).
    uint64_t version() const { return version_; }

private:
    std::string name_ = "Mesh";
    std::vector<Vector3> vertices_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    std::vector<Vector2> uv_;
    Bounds bounds_;
    uint64_t version_ = 0;
};

}  // namespace engine
