#pragma once
// MeshPainter: tints the vertex colours of a flat mesh around a stroke, blending softly. Vertices
// are found through a 4 x 4 grid of cells over the mesh.
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

class MeshPainter : public engine::Component {
public:
    static constexpr int numSections = 4;

    // Tuned values.
    float colorMinBlend = 0.25f;    // added to the distance falloff before clamping
    float colorScaleBlend = 0.25f;  // strength of one stamp
    engine::Color startColor = engine::Color::white();

    void Awake() override;

    // Paints one stroke between two world positions; true when a stamp covered a vertex.
    bool ApplyColor(engine::Vector3 from, engine::Vector3 to, float radius, engine::Color color, bool doBlend);
    // Every vertex white (whatever startColor is), written to the mesh.
    void Reset();

    const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
    const std::vector<engine::Color>& colors() const { return colors_; }
    // Cells in build order (rows bottom to top, columns left to right) with their vertex lists.
    const std::vector<std::pair<engine::Bounds, std::vector<int>>>& searchGrid() const { return searchGrid_; }
    const std::vector<int>& affectVertices() const { return affectVertices_; }

private:
    void BuildGrid();
    void UpdateAffectVertices(engine::Vector3 localPosition, float radius);

    std::shared_ptr<engine::Mesh> mesh_;
    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Color> colors_;
    std::vector<std::pair<engine::Bounds, std::vector<int>>> searchGrid_;
    std::vector<int> affectVertices_;
    std::vector<unsigned> seen_;  // stamp number that last collected each vertex
    unsigned stampId_ = 0;
};
