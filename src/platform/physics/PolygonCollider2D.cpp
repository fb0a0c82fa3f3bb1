/*
 * Keeps a list of outlines and turns them into convex polygon parts for the collider's shape. Each
 * change to the outlines marks the cached pieces stale and reports the shape as changed. The
 * cutting waits until BuildShape runs, so several edits between two builds share one
 * decomposition.
 */
#include "platform/physics/PolygonCollider2D.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/ConvexDecomposition.h"

namespace engine {

PolygonCollider2D::PolygonCollider2D() : paths_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}} {}

// The shared empty list gives callers a valid reference even when the path count is 0.
const std::vector<Vector2>& PolygonCollider2D::points() const {
    static const std::vector<Vector2> none;
    return paths_.empty() ? none : paths_.front();
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    paths_.clear();
    paths_.push_back(std::move(points));
    piecesValid_ = false;
    ShapeChanged();
}

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) throw std::out_of_range("Path index out of range");
    return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) throw std::out_of_range("Path index out of range");
    // Setting index 3 while one outline exists resizes to 4 and leaves outlines 1 and 2 empty.
    if (index >= pathCount()) paths_.resize(static_cast<size_t>(index) + 1);
    paths_[static_cast<size_t>(index)] = std::move(points);
    piecesValid_ = false;
    ShapeChanged();
}

void PolygonCollider2D::SetPathCount(int count) {
    paths_.resize(static_cast<size_t>(std::max(0, count)));
    piecesValid_ = false;
    ShapeChanged();
}

// Const because it fills only the mutable cache. Each outline is cut on its own, so one lying
// inside another adds its area and cuts no hole.
void PolygonCollider2D::Decompose() const {
    pieces_.clear();
    for (size_t i = 0; i < paths_.size(); ++i) {
        ConvexDecompositionResult result = DecomposeConvex(paths_[i]);
        // Empty outlines stay silent, since SetPath and SetPathCount create them as padding.
        if (result.pieces.empty() && !paths_[i].empty())
            Log::Warning("PolygonCollider2D on '" + name() + "': path " + std::to_string(i) +
                         " needs at least 3 points around an area; it has no shape!");
        if (result.selfIntersecting)
            Log::Warning("PolygonCollider2D on '" + name() + "': path " + std::to_string(i) +
                         " crosses itself; its convex hull is used!");
        for (auto& piece : result.pieces) pieces_.push_back(std::move(piece));
    }
    piecesValid_ = true;
}

void PolygonCollider2D::BuildShape(Vector2 /*absScale*/, std::vector<ShapePart>& out) const {
    if (!piecesValid_) Decompose();
    for (const auto& piece : pieces_) {
        ShapePart part;
        part.kind = ShapePart::Kind::Polygon;
        part.points.reserve(piece.size());
        // The offset is added here and not in the cache, so pieces_ stays valid when only the
        // offset changes.
        for (Vector2 p : piece) part.points.push_back(p + offset());
        out.push_back(std::move(part));
    }
}

}  // namespace engine
