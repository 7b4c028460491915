// Greedy insertion (Garland and Heckbert, "Fast polygonal approximation of
// terrains and height fields", 1995): each triangle keeps the list of the
// points over it and the one farthest from its plane vertically; the worst
// triangle's farthest point becomes a corner, the triangles the insertion
// changed hand their points to the new ones, until no point lies farther
// than the tolerance.
#include <cmath>
#include <queue>

#include "Cloud.h"
#include "Gaps.h"
#include "Predicates.h"
#include "Tin.h"

namespace simplify::tin {

namespace {

// The plane of a triangle as heights over the plan, about its first corner.
struct Plane {
    double x = 0, y = 0, z = 0, gx = 0, gy = 0;

    Plane() = default;
    Plane(const Point& a, const Point& b, const Point& c) : x(a.x), y(a.y), z(a.z) {
        const double bx = b.x - a.x, by = b.y - a.y, bz = b.z - a.z;
        const double cx = c.x - a.x, cy = c.y - a.y, cz = c.z - a.z;
        const double nx = by * cz - bz * cy, ny = bz * cx - bx * cz, nz = bx * cy - by * cx;
        gx = -nx / nz;
        gy = -ny / nz;
    }
    double Gap(const Point& p) const { return std::fabs(p.z - (z + gx * (p.x - x) + gy * (p.y - y))); }
};

struct Entry {
    double gap;
    uint32_t triangle, generation;
    bool operator<(const Entry& other) const { return gap < other.gap; }
};

class Greedy {
public:
    Greedy(Cloud& cloud, double limit) : m_points(cloud.points), m_limit(limit), m_tri(m_points.data()) {}

    Triangulation& Tri() { return m_tri; }
    // Points on the outline that are not corners, as Distribute found them.
    size_t OnOutline() const { return m_onOutline; }

    // Puts every point that is not a corner into the list of the triangle
    // over it, and measures each triangle.
    void Distribute() {
        Grow();
        std::vector<uint32_t> tail(m_tri.Triangles(), kNone);
        uint32_t last = 0;
        for (uint32_t p = 0; p < m_points.size(); ++p) {
            if (m_points[p].state == kCorner) continue;
            const uint32_t t = m_tri.Locate(p, last);
            if (t == kNone) {  // outside the outline: cannot be, the outline holds every point
                ++m_lost;
                continue;
            }
            Append(t, p, tail[t]);
            last = t;
            if (m_points[p].state == kShared) continue;
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t e = 3 * t + k;
                const Point &a = m_points[m_tri.Corner(e)], &b = m_points[m_tri.Corner(k == 2 ? e - 2 : e + 1)];
                if (m_tri.Twin(e) == kNone && Orient(a.x, a.y, b.x, b.y, m_points[p].x, m_points[p].y) == 0)
                    ++m_onOutline;
            }
        }
        for (uint32_t t = 0; t < m_tri.Triangles(); ++t) Measure(t);
    }

    void Run() {
        while (!m_queue.empty()) {
            const Entry top = m_queue.top();
            m_queue.pop();
            const uint32_t t = top.triangle;
            if (top.generation != m_generation[t]) continue;
            const uint32_t p = m_worst[t];
            const int place = m_tri.Place(p, t);
            if (place < 0) {
                // On a corner's plan position (only a point marked shared can
                // be; kept for safety): never a corner.
                m_points[p].state = kShared;
                Measure(t);
                continue;
            }
            InsertCorner(p, t, place);
        }
    }

    // Makes each of POINTS a corner (of those that are not yet), its
    // triangle found by a walk from the last one's.
    void InsertCorners(const std::vector<uint32_t>& points) {
        uint32_t last = 0;
        for (uint32_t p : points) {
            if (m_points[p].state == kCorner) continue;
            const uint32_t t = m_tri.Locate(p, last);
            const int place = t == kNone ? -1 : m_tri.Place(p, t);
            if (place < 0) continue;  // cannot be: P is over the triangulation and on no corner
            InsertCorner(p, t, place);
            last = m_changed[0];
        }
    }

    // After a flip made triangles T and U of the two that were (Recover),
    // their points go to the side of the new edge they lie on.
    void Reflip(uint32_t t, uint32_t u) {
        m_old.assign({m_head[t], m_head[u]});
        m_head[t] = m_head[u] = kNone;
        const Point &d = m_points[m_tri.Corner(3 * t + 1)], &c = m_points[m_tri.Corner(3 * t + 2)];
        uint32_t tail[2] = {kNone, kNone};
        const uint32_t slot[2] = {t, u};
        const Plane plane[2] = {PlaneOf(t), PlaneOf(u)};
        for (uint32_t s : slot) {
            m_worst[s] = kNone;
            m_gap[s] = 0;
        }
        for (uint32_t head : m_old)
            for (uint32_t q = head, following = kNone; q != kNone; q = following) {
                Point& point = m_points[q];
                following = point.next;
                const int k = Orient(d.x, d.y, c.x, c.y, point.x, point.y) >= 0 ? 0 : 1;
                Append(slot[k], q, tail[k]);
                if (point.state == kShared) continue;
                const double gap = plane[k].Gap(point);
                if (gap > m_gap[slot[k]] || m_worst[slot[k]] == kNone) {
                    m_gap[slot[k]] = gap;
                    m_worst[slot[k]] = q;
                }
            }
        Push(t);
        Push(u);
    }

    // Queues again every triangle whose farthest point lies too far (after
    // the regions changed).
    void Requeue() {
        for (uint32_t t = 0; t < m_tri.Triangles(); ++t) Push(t);
    }

    // The triangles of region 1 and what the points say of them.
    void Finish(Result& result) {
        result.inNoFace += m_lost;
        std::vector<uint8_t> used(m_points.size(), 0);
        for (uint32_t t = 0; t < m_tri.Triangles(); ++t)
            if (m_tri.Region(t) == 1)
                for (int k = 0; k < 3; ++k) used[m_tri.Corner(3 * t + k)] = 1;
        std::vector<uint32_t> index(m_points.size(), kNone);
        for (uint32_t p = 0; p < m_points.size(); ++p)
            if (used[p]) {
                index[p] = uint32_t(result.vertices.size());
                result.vertices.push_back(m_points[p].source);
            } else if (m_points[p].state == kCorner) {
                ++result.inNoFace;  // a corner of the outline in a gap
            }
        for (uint32_t t = 0; t < m_tri.Triangles(); ++t) {
            const bool kept = m_tri.Region(t) == 1;
            if (kept)
                for (int k = 0; k < 3; ++k) result.triangles.push_back(index[m_tri.Corner(3 * t + k)]);
            const Plane plane = PlaneOf(t);
            for (uint32_t q = m_head[t]; q != kNone; q = m_points[q].next) {
                const Point& point = m_points[q];
                bool measured = kept;
                if (!kept) {
                    // In a gap, unless it lies on a corner the surface keeps.
                    for (int k = 0; k < 3 && !measured; ++k) {
                        const uint32_t c = m_tri.Corner(3 * t + k);
                        measured = used[c] && m_points[c].x == point.x && m_points[c].y == point.y;
                    }
                }
                if (!measured) {
                    ++result.inNoFace;
                    continue;
                }
                const double gap = plane.Gap(point);
                if (gap > m_limit && m_points[q].state == kShared)
                    ++result.sharedLeftOut;
                else
                    result.largest = std::max(result.largest, gap);
            }
        }
    }

private:
    // Inserts P, lying as PLACE says in triangle T, and hands the points of
    // the triangles that changed to the new ones.
    void InsertCorner(uint32_t p, uint32_t t, int place) {
        m_tri.Insert(p, t, place, m_changed);
        m_points[p].state = kCorner;
        Grow();
        // The lists of the triangles that were, to be handed to those now.
        m_old.clear();
        for (uint32_t s : m_changed) {
            m_old.push_back(m_head[s]);
            m_head[s] = kNone;
        }
        Redistribute(p, m_changed);
    }

    void Grow() {
        const size_t n = m_tri.Triangles();
        m_head.resize(n, kNone);
        m_worst.resize(n, kNone);
        m_gap.resize(n, 0);
        m_generation.resize(n, 0);
    }

    void Append(uint32_t t, uint32_t p, uint32_t& tail) {
        m_points[p].next = kNone;
        if (tail == kNone)
            m_head[t] = p;
        else
            m_points[tail].next = p;
        tail = p;
    }

    Plane PlaneOf(uint32_t t) const {
        return Plane(m_points[m_tri.Corner(3 * t)], m_points[m_tri.Corner(3 * t + 1)],
                     m_points[m_tri.Corner(3 * t + 2)]);
    }

    void Push(uint32_t t) {
        ++m_generation[t];
        if (m_worst[t] != kNone && m_gap[t] > m_limit && m_tri.Region(t) == 1)
            m_queue.push({m_gap[t], t, m_generation[t]});
    }

    void Measure(uint32_t t) {
        const Plane plane = PlaneOf(t);
        m_worst[t] = kNone;
        m_gap[t] = 0;
        for (uint32_t q = m_head[t]; q != kNone; q = m_points[q].next) {
            if (m_points[q].state == kShared) continue;
            const double gap = plane.Gap(m_points[q]);
            if (gap > m_gap[t] || m_worst[t] == kNone) {
                m_gap[t] = gap;
                m_worst[t] = q;
            }
        }
        Push(t);
    }

    // Hands the points of the lists M_OLD (but P) to the triangles of P's
    // star (CHANGED, each with P as its third corner): a point belongs to the
    // triangle whose wedge at P holds it.
    void Redistribute(uint32_t p, const std::vector<uint32_t>& changed) {
        const size_t n = changed.size();
        m_star.resize(n);
        const Point& centre = m_points[p];
        for (size_t k = 0; k < n; ++k) {
            Star& s = m_star[k];
            s.t = changed[k];
            s.a = &m_points[m_tri.Corner(3 * s.t)];
            s.d = &m_points[m_tri.Corner(3 * s.t + 1)];
            s.ax = s.a->x - centre.x;
            s.ay = s.a->y - centre.y;
            s.dx = s.d->x - centre.x;
            s.dy = s.d->y - centre.y;
            s.plane = Plane(*s.a, *s.d, centre);
            s.tail = kNone;
            s.worst = kNone;
            s.gap = 0;
        }
        size_t k = 0;
        for (uint32_t head : m_old)
            for (uint32_t q = head, following = kNone; q != kNone; q = following) {
                Point& point = m_points[q];
                following = point.next;
                if (q == p) continue;
                // In the wedge between the rays from P to D and to A: Orient(Q, D, P)
                // and Orient(A, Q, P) not negative, about P.
                const double rx = point.x - centre.x, ry = point.y - centre.y;
                for (size_t tried = 0; tried < n; ++tried, k = k + 1 == n ? 0 : k + 1) {
                    const Star& s = m_star[k];
                    if (OrientAbout(rx, ry, s.dx, s.dy, point.x, point.y, s.d->x, s.d->y, centre.x, centre.y) >= 0 &&
                        OrientAbout(s.ax, s.ay, rx, ry, s.a->x, s.a->y, point.x, point.y, centre.x, centre.y) >= 0)
                        break;
                }
                Star& s = m_star[k];
                Append(s.t, q, s.tail);
                if (m_points[q].state == kShared) continue;
                const double gap = s.plane.Gap(point);
                if (gap > s.gap || s.worst == kNone) {
                    s.gap = gap;
                    s.worst = q;
                }
            }
        for (const Star& s : m_star) {
            m_worst[s.t] = s.worst;
            m_gap[s.t] = s.gap;
            Push(s.t);
        }
    }

    struct Star {
        uint32_t t, tail, worst;
        const Point *a, *d;
        double ax, ay, dx, dy;  // A and D less P
        Plane plane;
        double gap;
    };

    std::vector<Point>& m_points;
    const double m_limit;
    Triangulation m_tri;
    std::vector<uint32_t> m_head, m_worst, m_generation;
    std::vector<double> m_gap;
    std::priority_queue<Entry> m_queue;
    std::vector<Star> m_star;
    std::vector<uint32_t> m_old, m_changed;
    size_t m_onOutline = 0;
    size_t m_lost = 0;  // points no triangle was found over
};

// Makes the region's boundary edges edges of the triangulation (their ends
// are corners already), fixes them, and marks the triangles on their inner
// side and all reached from there without crossing one as region 1, the rest
// as region 0. False when an edge cannot be made.
bool MarkRegion(Greedy& greedy, size_t points, const ShortRegion& region) {
    Triangulation& tri = greedy.Tri();
    tri.IndexCorners(points);
    for (const auto& [a, b] : region.boundary)
        if (!tri.Recover(a, b, [&](uint32_t t, uint32_t u) { greedy.Reflip(t, u); })) return false;
    for (uint32_t t = 0; t < tri.Triangles(); ++t) tri.SetRegion(t, 0);
    std::vector<uint32_t> stack;
    for (const auto& [a, b] : region.boundary) {
        const uint32_t e = tri.EdgeBetween(a, b);
        if (e == kNone) return false;
        if (tri.Region(e / 3) == 1) continue;
        tri.SetRegion(e / 3, 1);
        stack.push_back(e / 3);
        while (!stack.empty()) {
            const uint32_t t = stack.back();
            stack.pop_back();
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t twin = tri.Twin(3 * t + k);
                if (twin == kNone || tri.Fixed(3 * t + k) || tri.Region(twin / 3) == 1) continue;
                tri.SetRegion(twin / 3, 1);
                stack.push_back(twin / 3);
            }
        }
    }
    tri.ForgetCorners();
    return true;
}

}  // namespace

bool BuildTin(const double* xyz, size_t count, double tolerance, double maxEdge, Result& result, std::string& error) {
    result = Result();
    Cloud cloud = PrepareCloud(xyz, count);
    result.inNoFace = cloud.notFinite;
    const std::vector<uint32_t> hull = ConvexHull(cloud);
    if (hull.size() < 3) return true;
    result.surface = true;
    // A margin below the tolerance, for the rounding of whoever measures again.
    Greedy greedy(cloud, tolerance * (1 - 1e-9));
    Triangulation& tri = greedy.Tri();
    tri.TriangulateHull(hull);
    for (uint32_t h : hull) cloud.points[h].state = kCorner;
    greedy.Distribute();
    // Any triangulation of N plan positions, B of them on the outline, has
    // 2N - B - 2 triangles.
    result.fullTriangles = 2 * cloud.distinct - (hull.size() + greedy.OnOutline()) - 2;
    greedy.Run();
    if (maxEdge > 0) {
        // The TIN of the whole outline first, then the gaps cut out of it:
        // both ends of every boundary edge become corners, the edges are made
        // and fixed, and what lies inside them is refined again on its own.
        const ShortRegion region = FindShortRegion(cloud, hull, maxEdge);
        result.fullTriangles = region.triangles;
        std::vector<uint32_t> ends;
        ends.reserve(2 * region.boundary.size());
        for (const auto& [a, b] : region.boundary) ends.insert(ends.end(), {a, b});
        greedy.InsertCorners(ends);
        if (!MarkRegion(greedy, cloud.points.size(), region)) {
            error = "the edges of its gaps could not be kept in the surface";
            return false;
        }
        greedy.Requeue();
        greedy.Run();
    }
    greedy.Finish(result);
    return true;
}

}  // namespace simplify::tin
