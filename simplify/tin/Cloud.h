#pragma once
// The cloud prepared for the TIN: its points in the TIN's coordinates, in the
// order of a curve through the plan, the points that repeat a plan position,
// and the convex outline.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Triangulation.h"

namespace simplify::tin {

struct Cloud {
    std::vector<Point> points;  // the finite points, near ones together
    size_t distinct = 0;        // plan positions
    size_t notFinite = 0;       // points of the scan left out: a coordinate not finite
};

constexpr uint8_t kFree = 0;    // over a triangle, measured
constexpr uint8_t kCorner = 1;  // a corner of the triangulation
constexpr uint8_t kShared = 2;  // on the plan position of an earlier point: never a corner

// The COUNT points XYZ as a Cloud. The origin subtracted is whole numbers
// below the points, which x and y take exactly (else none), so that the plan
// predicates decide as they would on the scan's own doubles.
Cloud PrepareCloud(const double* xyz, size_t count);

// The convex outline of the cloud's distinct plan positions, counter-
// clockwise, its corners strictly convex; fewer than 3 when they span no area.
std::vector<uint32_t> ConvexHull(const Cloud& cloud);

}  // namespace simplify::tin
