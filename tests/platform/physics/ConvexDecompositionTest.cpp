// Splitting outlines into convex pieces of at most 8 corners.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/ConvexDecomposition.h"

using namespace engine;

namespace {

// Shoelace formula: the sign gives the direction, positive for counter-clockwise. The unit square
// from (0, 0) through (1, 0) sums to 2 and gives 1; walked the other way it gives -1.
double Area(const std::vector<Vector2>& p) {
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum / 2;
}

bool Convex(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        // The cross product of two successive edges is negative at a right turn, so a clockwise
        // outline fails as well. The small margin lets straight corners pass despite rounding.
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-6f) return false;
    }
    return true;
}

std::vector<Vector2> Circle(int n, float r, bool star = false) {
    std::vector<Vector2> p;
    for (int i = 0; i < n; ++i) {
        float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
        // For a star the odd corners sit at 0.4 of the radius. They alternate all the way round
        // only when n is even, so 10 corners make five points.
        float rr = star && i % 2 ? r * 0.4f : r;
        p.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    return p;
}

}  // namespace

TEST(ConvexDecomposition, PiecesAreConvexSmallAndCoverTheOutline) {
    struct Case {
        const char* title;
        std::vector<Vector2> outline;
        size_t minPieces, maxPieces;
    };
    // The 16-gon is convex and still has to be cut, because a piece may have 8 corners at most.
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1},
        {"L shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 2, 2},
        {"16-gon", Circle(16, 2), 2, 3},
        {"five-pointed star", Circle(10, 2, true), 3, 6},
        {"repeated and straight corners", {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 1, 1},
        {"comb", {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ConvexDecompositionResult r = DecomposeConvex(c.outline);
        EXPECT_FALSE(r.selfIntersecting);
        EXPECT_GE(r.pieces.size(), c.minPieces);
        EXPECT_LE(r.pieces.size(), c.maxPieces);
        double total = 0;
        for (const auto& piece : r.pieces) {
            EXPECT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(Convex(piece));
            EXPECT_GT(Area(piece), 0) << "counter-clockwise";
            total += Area(piece);
        }
        // The absolute value allows for clockwise outlines, whose area is negative. A piece
        // missing or covered twice would change the sum; for the L shape it is 3 + 2 = 5.
        EXPECT_NEAR(total, std::abs(Area(c.outline)), 1e-4);
    }
}

TEST(ConvexDecomposition, DegenerateAndCrossedOutlines) {
    EXPECT_TRUE(DecomposeConvex({}).pieces.empty());
    EXPECT_TRUE(DecomposeConvex({{0, 0}, {1, 1}}).pieces.empty());
    EXPECT_TRUE(DecomposeConvex({{0, 0}, {1, 1}, {2, 2}}).pieces.empty()) << "no area";
    EXPECT_TRUE(DecomposeConvex({{0, 0}, {0, 0}, {0, 0}, {1, 0}}).pieces.empty());

    // A bow tie crosses itself: its hull is used instead.
    ConvexDecompositionResult bow = DecomposeConvex({{0, 0}, {3, 3}, {3, 0}, {0, 1}});
    EXPECT_TRUE(bow.selfIntersecting);
    ASSERT_EQ(bow.pieces.size(), 1u);
    // The hull (0, 0), (3, 0), (3, 3), (0, 1) has area 6, while the crossed outline's own signed
    // area is -3, so the number tells the two apart.
    EXPECT_NEAR(Area(bow.pieces[0]), 6, 1e-4);
}
