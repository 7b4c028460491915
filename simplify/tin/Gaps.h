#pragma once
// The region a cloud covers without gaps wider than a longest edge: the
// triangles of the full Delaunay triangulation of its points whose edges are
// all at most that long in plan, and the edges that bound them.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Cloud.h"

namespace simplify::tin {

struct ShortRegion {
    size_t triangles = 0;  // short triangles of the full triangulation
    // The region's boundary edges as point pairs, the region to the left of
    // each (from first to second, seen from above).
    std::vector<std::pair<uint32_t, uint32_t>> boundary;
};

ShortRegion FindShortRegion(const Cloud& cloud, const std::vector<uint32_t>& hull, double maxEdge);

}  // namespace simplify::tin
