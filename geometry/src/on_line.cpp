/*
 * Evaluates a line by parameter and measures distances to it, treating it as infinite or as a
 * segment.
 */
#include "on_line.h"

ON_3dPoint ON_Line::PointAt(double t) const {
    const double s = 1.0 - t;
    // Each end exact at t = 0 and t = 1.
    return {from.x == to.x ? from.x : s * from.x + t * to.x, from.y == to.y ? from.y : s * from.y + t * to.y,
            from.z == to.z ? from.z : s * from.z + t * to.z};
}

bool ON_Line::ClosestPointTo(const ON_3dPoint& point, double* t) const {
    const ON_3dVector d = Direction();
    const double dd = d * d;
    // A line without length has no direction to project on.
    if (!(dd > 0.0)) {
        if (t) *t = 0.0;
        return false;
    }
    if (t) *t = ((point - from) * d) / dd;
    return true;
}

double ON_Line::MinimumDistanceTo(const ON_3dPoint& point) const {
    double t = 0.0;
    ClosestPointTo(point, &t);
    // Clamping turns the infinite line's parameter into the segment's nearest point.
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    return PointAt(t).DistanceTo(point);
}
