/*
 * Turns the scan's raw coordinates into the point array the triangulation works on, and finds the
 * outline of that array. PrepareCloud drops points that are not finite, shifts the rest towards
 * zero, sorts them along a Z-order curve and marks repeated plan positions as shared. ConvexHull
 * reads those marks, so it has to run on a prepared cloud. The indices it returns count into the
 * cloud's points, not the scan; each point's source leads back to the scan.
 */
#include "Cloud.h"

#include <algorithm>
#include <cmath>

#include "Predicates.h"

namespace simplify::tin {

namespace {

// Bits 0..15 of V spread to the even bits.
inline uint32_t Spread(uint32_t v) {
    // Each step halves the groups of bits and moves them apart, leaving a zero above every bit: 3
    // (binary 11) becomes 5 (binary 101).
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
}

// True when A - B is exact in doubles.
inline bool ExactDifference(double a, double b) {
    // Recovers the parts of A and B that rounding lost from D; the difference is exact only if
    // both are zero. This depends on the operations being done as written: algebraic
    // simplification would make the test always true.
    const double d = a - b;
    const double bVirtual = a - d;
    const double aVirtual = d + bVirtual;
    return (a - aVirtual) == 0 && (bVirtual - b) == 0;
}

// ENTRIES (a key of BITS bits above an index each) sorted by key, stably,
// eight bits a pass.
void RadixSort(std::vector<uint64_t>& entries, int bits) {
    std::vector<uint64_t> sorted(entries.size());
    // The lowest byte goes first, and since each pass is stable, later passes keep the order of
    // earlier ones among equal bytes. The 24-bit key takes three passes.
    for (int shift = 32; shift < 32 + bits; shift += 8) {
        size_t count[257] = {};
        // Counts sit one slot up, so after the running sum count[b] is the first output place of
        // byte b. For bytes 2, 0, 2, byte 0 starts at 0 and byte 2 at 1.
        for (uint64_t e : entries) ++count[((e >> shift) & 0xFF) + 1];
        for (int i = 1; i < 257; ++i) count[i] += count[i - 1];
        for (uint64_t e : entries) sorted[count[(e >> shift) & 0xFF]++] = e;
        entries.swap(sorted);
    }
}

}  // namespace

Cloud PrepareCloud(const double* xyz, size_t count) {
    Cloud cloud;
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    std::vector<uint32_t> order;
    order.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double* p = xyz + 3 * i;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            ++cloud.notFinite;
            continue;
        }
        order.push_back(uint32_t(i));
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    if (order.empty()) return cloud;
    double origin[3] = {std::floor(lo[0]), std::floor(lo[1]), std::floor(lo[2])};
    bool exact = true;
    // One inexact point is enough to give up the shift for x and y together. Height is shifted
    // regardless, as the plan predicates don't use it.
    for (uint32_t i : order)
        exact = exact && ExactDifference(xyz[3 * size_t(i)], origin[0]) &&
                ExactDifference(xyz[3 * size_t(i) + 1], origin[1]);
    if (!exact) origin[0] = origin[1] = 0;
    // Morton order over a 4096 x 4096 grid of the plan.
    constexpr double kCells = 4095;
    // A cloud with no extent on an axis gets scale 0 rather than a division by zero, and all its
    // points fall in cell 0 there.
    const double scaleX = hi[0] > lo[0] ? kCells / (hi[0] - lo[0]) : 0;
    const double scaleY = hi[1] > lo[1] ? kCells / (hi[1] - lo[1]) : 0;
    std::vector<uint64_t> entries(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const double* p = xyz + 3 * size_t(order[k]);
        const uint32_t cx = uint32_t(std::clamp((p[0] - lo[0]) * scaleX, 0.0, kCells));
        const uint32_t cy = uint32_t(std::clamp((p[1] - lo[1]) * scaleY, 0.0, kCells));
        // X takes the even bits and y the odd ones, above the scan index: cells 3 and 1 give 5 | 2
        // = 7.
        entries[k] = uint64_t(Spread(cx) | (Spread(cy) << 1)) << 32 | order[k];
    }
    // Swapping with an empty vector frees the memory before the sort allocates its second buffer.
    std::vector<uint32_t>().swap(order);
    RadixSort(entries, 24);
    // Read from the scan in that order, a few points ahead.
    cloud.points.reserve(entries.size());
    constexpr size_t kAhead = 16;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (k + kAhead < entries.size()) __builtin_prefetch(xyz + 3 * size_t(uint32_t(entries[k + kAhead])));
        const uint32_t source = uint32_t(entries[k]);
        const double* p = xyz + 3 * size_t(source);
        cloud.points.push_back({p[0] - origin[0], p[1] - origin[1], p[2] - origin[2], kNone, source, kFree});
    }
    // Equal plan positions share a key: within each run of a key, the first
    // point of the scan on a position keeps it.
    cloud.distinct = entries.size();
    for (size_t from = 0; from < entries.size();) {
        size_t to = from + 1;
        while (to < entries.size() && entries[to] >> 32 == entries[from] >> 32) ++to;
        if (to - from > 1) {
            // Different positions can fall in one cell, so the run is sorted by position and then
            // by source, which puts repeats side by side. Sources 7, 2 and 9 on one position leave
            // 2 free, mark 7 and 9 shared and lower distinct by 2.
            std::sort(cloud.points.begin() + from, cloud.points.begin() + to, [](const Point& a, const Point& b) {
                return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.source < b.source;
            });
            for (size_t k = from + 1; k < to; ++k)
                if (cloud.points[k].x == cloud.points[k - 1].x && cloud.points[k].y == cloud.points[k - 1].y) {
                    cloud.points[k].state = kShared;
                    --cloud.distinct;
                }
        }
        from = to;
    }
    return cloud;
}

namespace {

int OrientOf(const std::vector<Point>& p, uint32_t a, uint32_t b, uint32_t c) {
    return Orient(p[a].x, p[a].y, p[b].x, p[b].y, p[c].x, p[c].y);
}

// Andrew's monotone chain over CANDIDATES: strictly convex, counter-clockwise.
std::vector<uint32_t> MonotoneChain(const std::vector<Point>& p, std::vector<uint32_t> candidates) {
    std::sort(candidates.begin(), candidates.end(),
              [&](uint32_t a, uint32_t b) { return p[a].x != p[b].x ? p[a].x < p[b].x : p[a].y < p[b].y; });
    // One point can be the extreme in several directions and so arrive here more than once.
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [&](uint32_t a, uint32_t b) { return p[a].x == p[b].x && p[a].y == p[b].y; }),
                     candidates.end());
    if (candidates.size() < 3) return candidates;
    std::vector<uint32_t> hull(2 * candidates.size());
    size_t k = 0;
    // Lower side, left to right. Popping on zero as well as on right turns removes corners in the
    // middle of a straight edge.
    for (size_t i = 0; i < candidates.size(); ++i) {
        while (k >= 2 && OrientOf(p, hull[k - 2], hull[k - 1], candidates[i]) <= 0) --k;
        hull[k++] = candidates[i];
    }
    // Upper side, right to left; the bound LOWER keeps it from popping the finished lower side. It
    // ends on the first point again, which the resize drops. Three points in a line come out as
    // just the two ends.
    for (size_t i = candidates.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && OrientOf(p, hull[k - 2], hull[k - 1], candidates[i]) <= 0) --k;
        hull[k++] = candidates[i];
    }
    hull.resize(k - 1);
    return hull;
}

}  // namespace

std::vector<uint32_t> ConvexHull(const Cloud& cloud) {
    const std::vector<Point>& p = cloud.points;
    // Akl and Toussaint's filter: the points strictly inside the polygon of
    // the extremes in eight directions cannot be on the outline.
    uint32_t extreme[8] = {};
    double best[8];
    std::fill(best, best + 8, -INFINITY);
    for (uint32_t i = 0; i < p.size(); ++i) {
        const double value[8] = {p[i].x,          -p[i].x,          p[i].y,          -p[i].y,
                                 p[i].x + p[i].y, -p[i].x - p[i].y, p[i].x - p[i].y, p[i].y - p[i].x};
        for (int d = 0; d < 8; ++d)
            if (value[d] > best[d]) {
                best[d] = value[d];
                extreme[d] = i;
            }
    }
    if (p.empty()) return {};
    const std::vector<uint32_t> inner = MonotoneChain(p, std::vector<uint32_t>(extreme, extreme + 8));
    std::vector<uint32_t> candidates;
    for (uint32_t i = 0; i < p.size(); ++i) {
        if (p[i].state == kShared) continue;
        // Only a point strictly left of every edge is dropped, so the polygon's own corners and
        // points on its edges remain candidates. With fewer than three corners nothing is
        // filtered.
        bool inside = inner.size() >= 3;
        for (size_t k = 0; k < inner.size() && inside; ++k)
            inside = OrientOf(p, inner[k], inner[(k + 1) % inner.size()], i) > 0;
        if (!inside) candidates.push_back(i);
    }
    return MonotoneChain(p, std::move(candidates));
}

}  // namespace simplify::tin
