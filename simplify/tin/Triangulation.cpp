/*
 * Keeps a triangulation in flat arrays and changes it in place, by splitting triangles and
 * flipping edges. After TriangulateHull lays the first triangles, Locate finds a point's triangle,
 * Place says how it lies there, and Insert takes both, splits, and lets Legalize flip outward from
 * the point. Set writes corners and Link writes neighbours, so each change first copies the twins
 * and flags it is about to overwrite. Recover forces an edge in and needs IndexCorners to have
 * run, because Leaving starts from that index.
 */
#include "Triangulation.h"

#include <deque>
#include <utility>

#include "Predicates.h"

namespace simplify::tin {

namespace {

inline uint32_t Next(uint32_t edge) { return edge % 3 == 2 ? edge - 2 : edge + 1; }
inline uint32_t Prev(uint32_t edge) { return edge % 3 == 0 ? edge + 2 : edge - 1; }

}  // namespace

int Triangulation::OrientPoints(uint32_t a, uint32_t b, uint32_t c) const {
    return Orient(At(a).x, At(a).y, At(b).x, At(b).y, At(c).x, At(c).y);
}

// While the corner index is in use, a triangle that drops a corner needs another Set that names
// it, or the index would keep an edge that no longer leaves that corner. In Flip, B drops out of T
// but is written into U.
void Triangulation::Set(uint32_t t, uint32_t a, uint32_t b, uint32_t c) {
    m_corner[3 * t] = a;
    m_corner[3 * t + 1] = b;
    m_corner[3 * t + 2] = c;
    if (!m_leaving.empty()) {
        m_leaving[a] = 3 * t;
        m_leaving[b] = 3 * t + 1;
        m_leaving[c] = 3 * t + 2;
    }
}

uint32_t Triangulation::Add(uint32_t a, uint32_t b, uint32_t c, uint8_t region) {
    const uint32_t t = uint32_t(Triangles());
    m_corner.resize(m_corner.size() + 3);
    m_twin.resize(m_twin.size() + 3, kNone);
    m_fixed.resize(m_fixed.size() + 3, 0);
    m_region.push_back(region);
    Set(t, a, b, c);
    return t;
}

void Triangulation::Link(uint32_t edge, uint32_t twin, bool fixed) {
    m_twin[edge] = twin;
    m_fixed[edge] = fixed;
    if (twin != kNone) {
        m_twin[twin] = edge;
        m_fixed[twin] = fixed;
    }
}

// E must have a twin, and callers check the fixed flag themselves: the new edge is linked as not
// fixed.
bool Triangulation::Flip(uint32_t e) {
    const uint32_t f = m_twin[e];
    const uint32_t t = e / 3, u = f / 3;
    const uint32_t a = m_corner[e], b = m_corner[Next(e)], c = m_corner[Prev(e)], d = m_corner[Prev(f)];
    // Both new triangles must be counter-clockwise. With A (0,0), B (2,0), C (1,1) and D (3,-1), B
    // lies on the line from D to C, so the second test gives 0 and the flip is refused before
    // anything changes.
    if (OrientPoints(a, d, c) <= 0 || OrientPoints(d, b, c) <= 0) return false;
    const uint32_t ad = m_twin[Next(f)], ca = m_twin[Prev(e)], db = m_twin[Prev(f)], bc = m_twin[Next(e)];
    const bool adFixed = m_fixed[Next(f)], caFixed = m_fixed[Prev(e)], dbFixed = m_fixed[Prev(f)],
               bcFixed = m_fixed[Next(e)];
    Set(t, a, d, c);
    Set(u, d, b, c);
    Link(3 * t, ad, adFixed);
    Link(3 * t + 2, ca, caFixed);
    Link(3 * u, db, dbFixed);
    Link(3 * u + 1, bc, bcFixed);
    Link(3 * t + 1, 3 * u + 2, false);
    return true;
}

void Triangulation::TriangulateHull(const std::vector<uint32_t>& hull) {
    const uint32_t first = uint32_t(Triangles());
    // A fan from hull[0]: in an empty triangulation four points give (0, 1, 2) and (0, 2, 3), with
    // edge 3 linked to edge 2.
    for (size_t i = 1; i + 1 < hull.size(); ++i) {
        const uint32_t t = Add(hull[0], hull[i], hull[i + 1], 1);
        if (i > 1) Link(3 * t, 3 * (t - 1) + 2, false);
    }
    // Lawson's flips over the whole fan: each one made raises no circle's
    // emptiness, so they end.
    std::vector<uint32_t> stack;
    // Edge 0 of each fan triangle after the first is a diagonal, so one entry per triangle covers
    // them all.
    for (uint32_t t = first; t < Triangles(); ++t) stack.push_back(3 * t);
    while (!stack.empty()) {
        const uint32_t e = stack.back();
        stack.pop_back();
        const uint32_t f = m_twin[e];
        if (f == kNone || m_fixed[e]) continue;
        const Point &a = At(m_corner[e]), &b = At(m_corner[Next(e)]), &c = At(m_corner[Prev(e)]),
                    &d = At(m_corner[Prev(f)]);
        if (!InCircleCertain(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y) || !Flip(e)) continue;
        const uint32_t t = e / 3, u = f / 3;
        stack.insert(stack.end(), {3 * t, 3 * t + 2, 3 * u, 3 * u + 1});
    }
}

// Crosses an edge only when P lies strictly to its right, so a point exactly on an edge stops in
// the triangle the walk reached. Returning kNone at an outline edge relies on the outline being
// convex. The walk changes m_random although it is const, so threads must not share one object
// unguarded.
uint32_t Triangulation::Locate(uint32_t p, uint32_t t) const {
    const double x = At(p).x, y = At(p).y;
    for (size_t steps = 0;; ++steps) {
        // A walk whose first edge tried is drawn at random cannot circle.
        m_random ^= m_random << 13;
        m_random ^= m_random >> 17;
        m_random ^= m_random << 5;
        const uint32_t start = m_random % 3;
        bool moved = false;
        for (uint32_t k = 0; k < 3 && !moved; ++k) {
            const uint32_t e = 3 * t + (start + k) % 3;
            const Point &a = At(m_corner[e]), &b = At(m_corner[Next(e)]);
            if (Orient(a.x, a.y, b.x, b.y, x, y) < 0) {
                if (m_twin[e] == kNone) return kNone;
                t = m_twin[e] / 3;
                moved = true;
            }
        }
        if (!moved) return t;
    }
}

// Tests whole lines, so P must already lie in the closed triangle, as after Locate. At corner 1
// the lines of edges 0 and 1 both give 0, hence two zeros and -1.
int Triangulation::Place(uint32_t p, uint32_t t) const {
    int zeros = 0, on = 3;
    for (uint32_t i = 0; i < 3; ++i)
        if (OrientPoints(m_corner[3 * t + i], m_corner[3 * t + (i + 1) % 3], p) == 0) {
            ++zeros;
            on = int(i);
        }
    return zeros >= 2 ? -1 : on;
}

// PLACE must not be -1, which would be taken for an edge number. P is always written as the third
// corner, so the edge facing it is edge 0, as Legalize relies on.
void Triangulation::Insert(uint32_t p, uint32_t t, int place, std::vector<uint32_t>& changed) {
    changed.clear();
    std::vector<uint32_t>& stack = m_stack;
    if (place == 3) {
        const uint32_t a = m_corner[3 * t], b = m_corner[3 * t + 1], c = m_corner[3 * t + 2];
        const uint32_t ab = m_twin[3 * t], bc = m_twin[3 * t + 1], ca = m_twin[3 * t + 2];
        const bool abFixed = m_fixed[3 * t], bcFixed = m_fixed[3 * t + 1], caFixed = m_fixed[3 * t + 2];
        Set(t, a, b, p);
        const uint32_t t2 = Add(b, c, p, m_region[t]);
        const uint32_t t3 = Add(c, a, p, m_region[t]);
        Link(3 * t, ab, abFixed);
        Link(3 * t2, bc, bcFixed);
        Link(3 * t3, ca, caFixed);
        Link(3 * t + 1, 3 * t2 + 2, false);
        Link(3 * t2 + 1, 3 * t3 + 2, false);
        Link(3 * t3 + 1, 3 * t + 2, false);
        changed = {t, t2, t3};
    } else {
        // P on edge A to B: T becomes (B, C, P) and T2 (C, A, P); a triangle beyond the edge is
        // cut into (A, D, P) and (D, B, P). Both halves inherit the fixed flag, or a later flip
        // could remove part of a fixed line.
        const uint32_t e = 3 * t + uint32_t(place), f = m_twin[e];
        const bool split = m_fixed[e];
        const uint32_t a = m_corner[e], b = m_corner[Next(e)], c = m_corner[Prev(e)];
        const uint32_t bc = m_twin[Next(e)], ca = m_twin[Prev(e)];
        const bool bcFixed = m_fixed[Next(e)], caFixed = m_fixed[Prev(e)];
        Set(t, b, c, p);
        const uint32_t t2 = Add(c, a, p, m_region[t]);
        Link(3 * t, bc, bcFixed);
        Link(3 * t2, ca, caFixed);
        Link(3 * t + 1, 3 * t2 + 2, false);
        changed = {t, t2};
        if (f == kNone) {
            Link(3 * t2 + 1, kNone, split);
            Link(3 * t + 2, kNone, split);
        } else {
            const uint32_t u = f / 3, d = m_corner[Prev(f)];
            const uint32_t ad = m_twin[Next(f)], db = m_twin[Prev(f)];
            const bool adFixed = m_fixed[Next(f)], dbFixed = m_fixed[Prev(f)];
            Set(u, a, d, p);
            const uint32_t t4 = Add(d, b, p, m_region[u]);
            Link(3 * u, ad, adFixed);
            Link(3 * t4, db, dbFixed);
            Link(3 * u + 1, 3 * t4 + 2, false);
            Link(3 * t2 + 1, 3 * u + 2, split);
            Link(3 * t4 + 1, 3 * t + 2, split);
            changed.push_back(u);
            changed.push_back(t4);
        }
    }
    for (uint32_t s : changed) stack.push_back(3 * s);
    Legalize(stack, changed);
}

void Triangulation::Legalize(std::vector<uint32_t>& stack, std::vector<uint32_t>& changed) {
    // Every edge tested lies opposite the new point (corner 2 of its triangle);
    // a flip turns it into an edge at the point, never tested again, so the
    // flips end whatever the in-circle test says.
    while (!stack.empty()) {
        const uint32_t e = stack.back();
        stack.pop_back();
        const uint32_t f = m_twin[e];
        if (f == kNone || m_fixed[e]) continue;
        const Point &a = At(m_corner[e]), &b = At(m_corner[e + 1]), &c = At(m_corner[e + 2]),
                    &d = At(m_corner[Prev(f)]);
        if (!InCircleCertain(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y)) continue;
        if (!Flip(e)) continue;
        const uint32_t u = f / 3;
        changed.push_back(u);
        // After the flip E runs from A to D and 3U from D to B, the two edges that now face P.
        stack.push_back(e);
        stack.push_back(3 * u);
    }
}

// Rewrites each triangle with its own corners so that Set fills the index. POINTS must exceed
// every point index in use or inserted later; a point in no triangle keeps kNone.
void Triangulation::IndexCorners(size_t points) {
    m_leaving.assign(points, kNone);
    for (uint32_t t = 0; t < Triangles(); ++t) Set(t, m_corner[3 * t], m_corner[3 * t + 1], m_corner[3 * t + 2]);
}

void Triangulation::Leaving(uint32_t a, std::vector<uint32_t>& edges) const {
    edges.clear();
    const uint32_t start = m_leaving[a];
    // Around A counter-clockwise, then clockwise from the start (A on the outline).
    for (uint32_t e = start;;) {
        edges.push_back(e);
        e = m_twin[Prev(e)];
        if (e == start) return;
        if (e == kNone) break;
    }
    for (uint32_t e = start;;) {
        const uint32_t back = m_twin[e];
        if (back == kNone) return;
        e = Next(back);
        edges.push_back(e);
    }
}

// On the outline only the half-edge with its triangle on the left exists, so asking for the
// opposite direction gives kNone.
uint32_t Triangulation::EdgeBetween(uint32_t a, uint32_t b) const {
    std::vector<uint32_t> edges;
    Leaving(a, edges);
    for (uint32_t e : edges)
        if (m_corner[Next(e)] == b) return e;
    return kNone;
}

// When the search for crossed edges fails, nothing has changed; when the flipping fails, the flips
// already made and reported stay.
bool Triangulation::Recover(uint32_t a, uint32_t b, const std::function<void(uint32_t, uint32_t)>& flipped) {
    // Both products must be negative, so an edge that merely ends at A or B does not count as
    // crossing.
    auto crosses = [&](uint32_t c, uint32_t d) {
        return OrientPoints(a, b, c) * OrientPoints(a, b, d) < 0 && OrientPoints(c, d, a) * OrientPoints(c, d, b) < 0;
    };
    if (EdgeBetween(a, b) == kNone) {
        // The edges the segment crosses, from A: the first in the triangle at A
        // whose wedge holds B, then across each to the next.
        std::deque<std::pair<uint32_t, uint32_t>> crossing;
        std::vector<uint32_t> edges;
        Leaving(a, edges);
        for (uint32_t e : edges)
            if (crosses(m_corner[Next(e)], m_corner[Prev(e)])) {
                crossing.push_back({m_corner[Next(e)], m_corner[Prev(e)]});
                break;
            }
        if (crossing.empty()) return false;
        for (;;) {
            const auto [right, left] = crossing.back();
            const uint32_t e = EdgeBetween(right, left);
            if (e == kNone || m_twin[e] == kNone) return false;
            const uint32_t x = m_corner[Prev(m_twin[e])];
            if (x == b) break;
            const int side = OrientPoints(a, b, x);
            if (side == 0) return false;
            // The right-hand corner stays first in each pair, so EdgeBetween returns the half on
            // A's side and its twin leads toward B.
            crossing.push_back(side > 0 ? std::make_pair(right, x) : std::make_pair(x, left));
        }
        // Sloan's flips: a crossing edge whose quadrilateral is convex is
        // flipped; if its new edge still crosses, it goes back in the queue.
        const size_t most = 1000 * (crossing.size() + 10);
        for (size_t round = 0; !crossing.empty(); ++round) {
            // A fixed edge goes back in the queue each time, so this limit is what ends the loop:
            // 13000 for 3 crossed edges.
            if (round > most) return false;
            // Edges are queued as corner pairs because a flip reuses their numbers for other
            // edges.
            const auto [c, d] = crossing.front();
            crossing.pop_front();
            const uint32_t e = EdgeBetween(c, d);
            if (e == kNone) return false;
            const uint32_t p = m_corner[Prev(e)], q = m_corner[Prev(m_twin[e])];
            const uint32_t u = m_twin[e] / 3;
            if (m_fixed[e] || !Flip(e)) {
                crossing.push_back({c, d});
                continue;
            }
            flipped(e / 3, u);
            if (crosses(p, q)) crossing.push_back({p, q});
        }
    }
    const uint32_t e = EdgeBetween(a, b);
    if (e == kNone) return false;
    Link(e, m_twin[e], true);
    return true;
}

}  // namespace simplify::tin
