/*
 * Paints vertex colours along a stroke. Awake takes the mesh's vertices and sets up colours and
 * marks under the same indices, then sorts the vertices into a grid. ApplyColor walks from one end
 * of the stroke to the other in round stamps, asks UpdateAffectVertices which vertices each stamp
 * covers, and uploads the colours once at the end. Without a mesh, painting and Reset do nothing.
 */
#include "services/painting/MeshPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

namespace {

constexpr float kEqualSqr = 9.99999944e-11f;

Vector3 MoveTowards(Vector3 from, Vector3 to, float step) {
    Vector3 d = to - from;
    float dist = d.magnitude();
    // Also covers from equal to to, which would otherwise divide by zero, and lands exactly on the
    // target.
    if (dist <= step) return to;
    return from + d * (step / dist);
}

Vector3 ClosestPoint(const Bounds& b, Vector3 p) {
    Vector3 lo = b.min(), hi = b.max();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

}  // namespace

void MeshPainter::Awake() {
    MeshRenderer* holder = GetComponent<MeshRenderer>();
    mesh_ = holder ? holder->sharedMesh() : nullptr;
    if (!mesh_) return;
    vertices_ = mesh_->vertices();
    colors_.assign(vertices_.size(), startColor);
    mesh_->SetColors(colors_);
    seen_.assign(vertices_.size(), 0);
    BuildGrid();
}

void MeshPainter::BuildGrid() {
    searchGrid_.clear();
    const Vector3 size = mesh_->bounds().size();
    const float cw = size.x / numSections, ch = size.y / numSections;
    for (int r = 0; r < numSections; ++r)
        for (int k = 0; k < numSections; ++k) {
            Bounds cell;
            // Centred on the local origin, not on the bounds' centre.
            cell.center = {-size.x / 2 + cw / 2 + k * cw, -size.y / 2 + ch / 2 + r * ch, 0};
            // The cells have no depth, so only vertices at local z 0 are listed and can be
            // painted.
            cell.extents = {cw / 2, ch / 2, 0};
            searchGrid_.push_back({cell, {}});
        }
    // A vertex goes into every cell whose x- and z-ranges hold it (y is not tested).
    for (int v = 0; v < static_cast<int>(vertices_.size()); ++v) {
        const Vector3 p = vertices_[static_cast<size_t>(v)];
        // A mesh 8 wide with 4 sections has columns 2 wide; a vertex at x 0 lies on the edge of
        // two and enters both, in all 4 rows, so 8 lists hold it.
        for (auto& [cell, list] : searchGrid_) {
            Vector3 lo = cell.min(), hi = cell.max();
            if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z) list.push_back(v);
        }
    }
}

void MeshPainter::UpdateAffectVertices(Vector3 localPosition, float radius) {
    affectVertices_.clear();
    if (++stampId_ == 0) {  // wrapped: forget old marks
        std::fill(seen_.begin(), seen_.end(), 0u);
        stampId_ = 1;
    }
    const float r2 = radius * radius;
    for (const auto& [cell, list] : searchGrid_) {
        if ((ClosestPoint(cell, localPosition) - localPosition).sqrMagnitude() > r2) continue;
        for (int v : list) {
            unsigned& mark = seen_[static_cast<size_t>(v)];
            // A vertex can sit in several cells; without the mark it would be collected, and
            // blended, more than once per stamp.
            if (mark == stampId_) continue;
            if ((vertices_[static_cast<size_t>(v)] - localPosition).sqrMagnitude() > r2) continue;
            mark = stampId_;
            affectVertices_.push_back(v);
        }
    }
}

bool MeshPainter::ApplyColor(Vector3 from, Vector3 to, float radius, Color color, bool doBlend) {
    if (!mesh_) return false;
    const float r = radius * 0.125f;
    // Stamps are r apart: without a positive, finite r the stroke would never end.
    if (!(r > 0) || !std::isfinite(r)) return false;
    Transform* t = transform();
    Vector3 centre = t->InverseTransformPoint(from);
    const Vector3 end = t->InverseTransformPoint(to);

    bool painted = false, reached = false;
    // A radius of 8 gives r 1, so a local stroke from x 0 to 2.5 is stamped at 0, 1, 2 and 2.5.
    // With equal ends the same spot is stamped twice.
    UpdateAffectVertices(centre, r);
    while (true) {
        if (!affectVertices_.empty()) painted = true;
        for (int v : affectVertices_) {
            Color& c = colors_[static_cast<size_t>(v)];
            if (doBlend) {
                const float d = Vector3::Distance(vertices_[static_cast<size_t>(v)], centre);
                // With a scale of 1 and a minimum of 0.2, the blend is 1 at the centre, 0.7
                // halfway out and 0.2 at the rim.
                const float k = math::Clamp01(colorScaleBlend * math::Clamp01(1 - d / r + colorMinBlend));
                c = Color::Lerp(c, color, k);
            } else {
                c = color;
            }
        }
        if (reached) break;
        centre = MoveTowards(centre, end, r);
        reached = (centre - end).sqrMagnitude() < kEqualSqr;
        UpdateAffectVertices(centre, r);
    }
    if (painted) mesh_->SetColors(colors_);
    return painted;
}

// Goes to white whatever startColor was.
void MeshPainter::Reset() {
    if (!mesh_) return;
    std::fill(colors_.begin(), colors_.end(), Color::white());
    mesh_->SetColors(colors_);
}
