// ON_Line: the straight segment from `from` to `to`.
#pragma once

#include "on_point.h"

class ON_Line {
public:
    ON_3dPoint from;
    ON_3dPoint to;

    constexpr ON_Line() = default;
    constexpr ON_Line(const ON_3dPoint& start, const ON_3dPoint& end) : from(start), to(end) {}

    // 0 gives `from`, 1 gives `to`.
    ON_3dPoint& operator[](int i) { return i == 0 ? from : to; }
    const ON_3dPoint& operator[](int i) const { return i == 0 ? from : to; }

    double Length() const { return from.DistanceTo(to); }
    ON_3dVector Direction() const { return to - from; }
    // The unit direction, or the zero vector for a segment of length zero.
    ON_3dVector Tangent() const { return Direction().UnitVector(); }
    // (1 - t) * from + t * to.
    ON_3dPoint PointAt(double t) const;
    // Parameter of the point of the infinite line nearest to `point`; false
    // (t set to 0) when the segment has length zero.
    bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
    // Distance from `point` to the nearest point of the segment.
    double MinimumDistanceTo(const ON_3dPoint& point) const;

    bool operator==(const ON_Line& o) const { return from == o.from && to == o.to; }
    bool operator!=(const ON_Line& o) const { return !(*this == o); }
};
