/*
 * Builds the full Delaunay triangulation of the cloud, then keeps the triangles whose three edges
 * are short enough. Insertion starts from the hull's triangles and skips shared points. The edges
 * between kept triangles and the rest become the boundary, as indices into the cloud's points.
 */
#include "Gaps.h"

namespace simplify::tin {

ShortRegion FindShortRegion(const Cloud& cloud, const std::vector<uint32_t>& hull, double maxEdge) {
    const std::vector<Point>& points = cloud.points;
    Triangulation full(points.data());
    full.TriangulateHull(hull);
    std::vector<uint8_t> corner(points.size(), 0);
    for (uint32_t h : hull) corner[h] = 1;
    // Every distinct point in turn, in the cloud's order, each found by a walk
    // from the last one's triangles.
    std::vector<uint32_t> changed;
    uint32_t last = 0;
    for (uint32_t p = 0; p < points.size(); ++p) {
        if (corner[p] || points[p].state == kShared) continue;
        const uint32_t t = full.Locate(p, last);
        if (t == kNone) continue;
        const int place = full.Place(p, t);
        if (place < 0) continue;
        full.Insert(p, t, place, changed);
        last = changed[0];
    }
    ShortRegion region;
    // Squared plan lengths are compared, and the limit itself still counts as short: with maxEdge
    // 2, an edge spanning (2, 0) passes and (2, 1) gives 5 > 4.
    const double most = maxEdge * maxEdge;
    auto length = [&](uint32_t a, uint32_t b) {
        const double dx = points[a].x - points[b].x, dy = points[a].y - points[b].y;
        return dx * dx + dy * dy;
    };
    std::vector<uint8_t> isShort(full.Triangles());
    for (uint32_t t = 0; t < full.Triangles(); ++t) {
        const uint32_t a = full.Corner(3 * t), b = full.Corner(3 * t + 1), c = full.Corner(3 * t + 2);
        isShort[t] = length(a, b) <= most && length(b, c) <= most && length(c, a) <= most;
        region.triangles += isShort[t];
    }
    for (uint32_t e = 0; e < 3 * full.Triangles(); ++e) {
        if (!isShort[e / 3]) continue;
        const uint32_t twin = full.Twin(e);
        // Only the short side adds an edge, so each appears once, in its own triangle's turning
        // direction.
        if (twin == kNone || !isShort[twin / 3])
            region.boundary.push_back({full.Corner(e), full.Corner(e % 3 == 2 ? e - 2 : e + 1)});
    }
    return region;
}

}  // namespace simplify::tin
