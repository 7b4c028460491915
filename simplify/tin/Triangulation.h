#pragma once
// A triangulation in plan of measured points, as half-edges: triangle T has
// corners V[3T], V[3T+1], V[3T+2] counter-clockwise seen from above; its edge
// 3T+I runs from corner I to corner I+1, and Twin of it is the same edge of
// the triangle beside (kNone on the outline). An edge may be fixed (never
// flipped); each triangle belongs to a region (the TIN keeps region 1).
// Points are inserted with Lawson's flips toward the Delaunay triangulation,
// which are made only on strictly convex quadrilaterals, so that it stays a
// valid triangulation whatever the rounding.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace simplify::tin {

constexpr uint32_t kNone = UINT32_MAX;

// A measured point in the TIN's coordinates (the scan's, less an origin that
// takes them exactly), with the link of the list of points over a triangle:
// 32 bytes, all that a pass over a triangle's points reads.
struct Point {
    double x, y, z;
    uint32_t next;         // the next point of the same triangle's list, or kNone
    uint32_t source : 30;  // its index in the scan (below kMostPoints, Tin.h)
    uint32_t state : 2;    // kFree, kCorner or kShared (Cloud.h)
};

class Triangulation {
public:
    explicit Triangulation(const Point* points) : m_points(points) {}

    size_t Triangles() const { return m_corner.size() / 3; }
    uint32_t Corner(uint32_t edge) const { return m_corner[edge]; }
    uint32_t Twin(uint32_t edge) const { return m_twin[edge]; }
    bool Fixed(uint32_t edge) const { return m_fixed[edge] != 0; }
    uint8_t Region(uint32_t triangle) const { return m_region[triangle]; }
    void SetRegion(uint32_t triangle, uint8_t region) { m_region[triangle] = region; }

    // The triangles of the convex polygon HULL (point indices, counter-
    // clockwise, strictly convex, at least 3), flipped toward Delaunay.
    void TriangulateHull(const std::vector<uint32_t>& hull);

    // Where point P lies, walking from triangle START: the triangle whose
    // closed plan holds it, kNone outside the outline.
    uint32_t Locate(uint32_t p, uint32_t start) const;

    // How point P lies in triangle T: 3 inside, 0 to 2 on that edge's
    // interior (3T + the number), -1 on a corner.
    int Place(uint32_t p, uint32_t t) const;

    // Inserts point P lying as PLACE (from Place) says in triangle T, then
    // flips toward Delaunay. CHANGED receives the triangles that were
    // rewritten or made; each has P as its third corner and together they
    // are the star of P, covering what the changed triangles covered.
    void Insert(uint32_t p, uint32_t t, int place, std::vector<uint32_t>& changed);

    // Makes the edge from point A to point B, both corners already, an edge of
    // the triangulation by flips and fixes it; FLIPPED hears of each flip as
    // the two triangles T and U that share its new edge (edge 3T + 1 of T).
    // False when it cannot be made (a corner lies on the segment between them).
    bool Recover(uint32_t a, uint32_t b, const std::function<void(uint32_t, uint32_t)>& flipped);

    // An edge leaving each corner, for Recover and EdgeBetween (kept up to
    // date until ForgetCorners).
    void IndexCorners(size_t points);
    void ForgetCorners() { std::vector<uint32_t>().swap(m_leaving); }
    // The edge from corner A to corner B, kNone when there is none.
    uint32_t EdgeBetween(uint32_t a, uint32_t b) const;

private:
    const Point& At(uint32_t p) const { return m_points[p]; }
    int OrientPoints(uint32_t a, uint32_t b, uint32_t c) const;
    uint32_t Add(uint32_t a, uint32_t b, uint32_t c, uint8_t region);
    void Set(uint32_t t, uint32_t a, uint32_t b, uint32_t c);
    void Link(uint32_t edge, uint32_t twin, bool fixed);
    // Flips edge E if the quadrilateral of its two triangles is strictly
    // convex; the new edge joins the two opposite corners. E's triangle keeps
    // E's start, the twin's triangle E's end. False when not convex.
    bool Flip(uint32_t edge);
    void Legalize(std::vector<uint32_t>& stack, std::vector<uint32_t>& changed);
    // The edges leaving corner A, around it.
    void Leaving(uint32_t a, std::vector<uint32_t>& edges) const;

    const Point* m_points;
    std::vector<uint32_t> m_corner;
    std::vector<uint32_t> m_twin;
    std::vector<uint8_t> m_fixed;
    std::vector<uint8_t> m_region;
    std::vector<uint32_t> m_leaving;  // for Recover: an edge leaving each corner
    std::vector<uint32_t> m_stack;    // Insert's edges to legalize
    mutable uint32_t m_random = 2463534242u;
};

}  // namespace simplify::tin
