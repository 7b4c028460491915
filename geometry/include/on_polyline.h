// ON_Polyline: an ordered list of points joined by straight segments.
#pragma once

#include "on_line.h"
#include "on_point_array.h"

class ON_Polyline : public ON_3dPointArray {
public:
    ON_Polyline() = default;
    ON_Polyline(const ON_3dPointArray& points) : ON_3dPointArray(points) {}
    ON_Polyline(const ON_Polyline&) = default;
    ON_Polyline(ON_Polyline&&) noexcept = default;
    ON_Polyline& operator=(const ON_Polyline&) = default;
    ON_Polyline& operator=(ON_Polyline&&) noexcept = default;
    ON_Polyline& operator=(const ON_3dPointArray& points) {
        ON_3dPointArray::operator=(points);
        return *this;
    }

    int PointCount() const { return Count(); }
    // Count() - 1, and 0 for fewer than two points.
    int SegmentCount() const { return Count() > 1 ? Count() - 1 : 0; }
    // Segment i, from point i to point i + 1; a zero line when i is out of range.
    ON_Line Segment(int i) const;
    double Length() const;

    // True when the polyline closes on itself: at least 4 points, the last
    // equal to the first, and some point in between differing from both.
    // With tolerance 0.0 points are compared exactly; with a positive
    // tolerance "equal" means within that distance and "differing" more.
    bool IsClosed(double tolerance = 0.0) const;
};
