#pragma once
// Splits a simple polygon into convex pieces of at most maxVertices corners (ear clipping, then
// merging neighbours while they stay convex). Used by PolygonCollider2D.
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct ConvexDecompositionResult {
    std::vector<std::vector<Vector2>> pieces;  // each counter-clockwise and convex
    bool selfIntersecting = false;             // the outline crossed itself; pieces cover its hull
};

// Points closer than 1e-5 apart are merged and straight corners dropped. Fewer than three
// distinct corners, or no area, give no pieces.
ConvexDecompositionResult DecomposeConvex(const std::vector<Vector2>& outline, int maxVertices = 8);

}  // namespace engine
