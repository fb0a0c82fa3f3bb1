/*
 * Turns an outline into convex pieces that a physics engine with a corner limit can take.
 * DecomposeConvex cleans the points, makes them counter-clockwise and returns a small loop without
 * reflex corners whole. Other outlines go through Split, which cuts triangles and then merges
 * them. If crossing edges are found, or the cutting gets stuck, the convex hull is used in place
 * of the outline. Triangulate, ConvexLoop and Merge rely on counter-clockwise order, so the
 * reversal has to come before them.
 */
#include "platform/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

// Doubles: the turn tests must not flip on nearly straight corners.
double Cross(Vector2 o, Vector2 a, Vector2 b) {
    // Twice the signed area of triangle o, a, b: positive for a left turn, negative for a right
    // turn. (0,0), (1,0), (1,1) gives 1.
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Shoelace sum, twice the area and positive for counter-clockwise order: a unit square gives 2 or
// -2.
double SignedArea2(const std::vector<Vector2>& p) {
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

// A corner whose turn is this small relative to its edges counts as straight.
bool Straight(Vector2 a, Vector2 b, Vector2 c) {
    // Cross and the squared edge lengths both grow with the square of the size, so the test works
    // alike for tiny and huge outlines. Two edges of length 1 allow a turn of 2e-9.
    double scale = (static_cast<double>((b - a).sqrMagnitude()) + (c - b).sqrMagnitude());
    return std::abs(Cross(a, b, c)) <= 1e-9 * scale;
}

template <class Get>
void DropStraight(std::vector<int>& loop, Get at) {
    // Dropping a corner gives its neighbours new edges and makes the loop step over the next one,
    // so passes repeat until nothing changes. Three corners are always left.
    bool changed = true;
    while (changed && loop.size() > 3) {
        changed = false;
        for (size_t i = 0; i < loop.size() && loop.size() > 3; ++i) {
            size_t n = loop.size();
            if (Straight(at(loop[(i + n - 1) % n]), at(loop[i]), at(loop[(i + 1) % n]))) {
                loop.erase(loop.begin() + static_cast<long>(i));
                changed = true;
            }
        }
    }
}

// The limit 1e-10 is 1e-5 squared. Points are compared with the last one kept, then the end with
// the start, because the outline closes on itself. Equal points that are not neighbours both stay.
std::vector<Vector2> Clean(const std::vector<Vector2>& in) {
    std::vector<Vector2> p;
    for (Vector2 v : in)
        if (p.empty() || (v - p.back()).sqrMagnitude() > 1e-10f) p.push_back(v);
    while (p.size() > 1 && (p.front() - p.back()).sqrMagnitude() <= 1e-10f) p.pop_back();
    std::vector<int> loop(p.size());
    std::iota(loop.begin(), loop.end(), 0);
    DropStraight(loop, [&](int i) { return p[static_cast<size_t>(i)]; });
    std::vector<Vector2> out;
    for (int i : loop) out.push_back(p[static_cast<size_t>(i)]);
    return out;
}

// True when each segment has its ends strictly on opposite sides of the other. Segments that
// merely touch, or lie on one line, do not count: a zero turn fails both tests.
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfIntersects(const std::vector<Vector2>& p) {
    size_t n = p.size();
    // Compares edge pairs, starting at i + 2 because edge i + 1 shares a corner with edge i.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Sorts by x, then builds the lower chain left to right and the upper one right to left, which
// yields counter-clockwise order. A corner that does not turn left is popped, so points along a
// straight side vanish too.
std::vector<Vector2> ConvexHull(std::vector<Vector2> pts) {
    std::sort(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return pts;
    std::vector<Vector2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The value of lower keeps the pops of the upper chain from eating into the finished lower
    // one.
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper chain ends on the starting point again; the last entry is that repeat.
    hull.resize(k - 1);
    return hull;
}

// Needs a counter-clockwise triangle; a point on its border counts as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon.
bool Triangulate(const std::vector<Vector2>& p, std::vector<std::vector<int>>& out) {
    // Works on corner numbers rather than positions, so Merge can recognise a shared edge. Each
    // ear removes one corner: 5 corners give 3 triangles.
    std::vector<int> idx(p.size());
    std::iota(idx.begin(), idx.end(), 0);
    while (idx.size() > 3) {
        bool clipped = false;
        size_t n = idx.size();
        for (size_t i = 0; i < n; ++i) {
            int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
            const Vector2 &pa = p[static_cast<size_t>(a)], &pb = p[static_cast<size_t>(b)], &pc = p[static_cast<size_t>(c)];
            if (Cross(pa, pb, pc) <= 0) continue;  // reflex or straight: not an ear
            bool blocked = false;
            for (int k : idx) {
                if (k == a || k == b || k == c) continue;
                const Vector2& pk = p[static_cast<size_t>(k)];
                // A corner at the same position as one of the ear's own would count as inside and
                // block it.
                if (pk == pa || pk == pb || pk == pc) continue;
                if (InTriangle(pk, pa, pb, pc)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            out.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // A full round without an ear means the outline is not simple. Triangles already in out
        // are incomplete, and Split throws them away.
        if (!clipped) return false;
    }
    out.push_back({idx[0], idx[1], idx[2]});
    return true;
}

bool ConvexLoop(const std::vector<int>& loop, const std::vector<Vector2>& p) {
    size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = p[static_cast<size_t>(loop[(i + n - 1) % n])];
        const Vector2& b = p[static_cast<size_t>(loop[i])];
        const Vector2& c = p[static_cast<size_t>(loop[(i + 1) % n])];
        if (Cross(a, b, c) < 0 && !Straight(a, b, c)) return false;
    }
    return true;
}

// Joins neighbouring pieces across their shared edge while the result stays convex and small.
void Merge(std::vector<std::vector<int>>& pieces, const std::vector<Vector2>& p, size_t maxVertices) {
    auto at = [&](int i) { return p[static_cast<size_t>(i)]; };
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                const auto& P = pieces[i];
                const auto& Q = pieces[j];
                for (size_t a = 0; a < P.size() && !merged; ++a) {
                    int u = P[a], v = P[(a + 1) % P.size()];
                    for (size_t b = 0; b < Q.size(); ++b) {
                        // Both pieces run counter-clockwise, so a shared edge u to v in P appears
                        // as v to u in Q.
                        if (Q[b] != v || Q[(b + 1) % Q.size()] != u) continue;
                        // P from v round to u, then Q past u up to just before v.
                        std::vector<int> loop;
                        // P {0,1,2} and Q {0,2,3} share 2-0: u is 2, v is 0, P gives 0,1,2 and Q
                        // adds 3, for the loop 0,1,2,3.
                        for (size_t k = 0; k < P.size(); ++k) loop.push_back(P[(a + 1 + k) % P.size()]);
                        for (size_t k = 2; k < Q.size(); ++k) loop.push_back(Q[(b + k) % Q.size()]);
                        // Corners left on a straight side go before the size check, so they do not
                        // use up maxVertices.
                        DropStraight(loop, at);
                        if (loop.size() <= maxVertices && ConvexLoop(loop, p)) {
                            pieces[i] = std::move(loop);
                            pieces.erase(pieces.begin() + static_cast<long>(j));
                            // Erasing shifts the piece numbers, so all the loops end and the
                            // search starts over.
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
}

std::vector<std::vector<Vector2>> Split(const std::vector<Vector2>& p, size_t maxVertices, bool& ok) {
    std::vector<std::vector<int>> pieces;
    ok = Triangulate(p, pieces);
    if (!ok) return {};
    Merge(pieces, p, maxVertices);
    std::vector<std::vector<Vector2>> out;
    for (const auto& piece : pieces) {
        std::vector<Vector2> pts;
        for (int i : piece) pts.push_back(p[static_cast<size_t>(i)]);
        out.push_back(std::move(pts));
    }
    return out;
}

}  // namespace

ConvexDecompositionResult DecomposeConvex(const std::vector<Vector2>& outline, int maxVertices) {
    ConvexDecompositionResult result;
    // A limit below 3 could not hold even a triangle, so it is raised to 3.
    size_t maxV = static_cast<size_t>(std::max(3, maxVertices));
    std::vector<Vector2> p = Clean(outline);
    if (p.size() < 3) return result;
    // Twice the area, with its sign giving the direction. Outlines with almost none return no
    // pieces.
    double area = SignedArea2(p);
    if (std::abs(area) < 1e-9) return result;
    if (area < 0) std::reverse(p.begin(), p.end());

    std::vector<int> all(p.size());
    std::iota(all.begin(), all.end(), 0);
    if (p.size() <= maxV && ConvexLoop(all, p)) {
        result.pieces.push_back(std::move(p));
        return result;
    }
    bool ok = false;
    if (!SelfIntersects(p)) {
        result.pieces = Split(p, maxV, ok);
        if (ok) return result;
    }
    // Not a simple outline: cover its hull rather than guess at the crossing parts.
    result.selfIntersecting = true;
    // The hull comes out counter-clockwise, as Split and the result need it.
    std::vector<Vector2> hull = ConvexHull(p);
    if (hull.size() < 3) return result;
    if (hull.size() <= maxV) result.pieces.push_back(std::move(hull));
    else result.pieces = Split(hull, maxV, ok);
    return result;
}

}  // namespace engine
