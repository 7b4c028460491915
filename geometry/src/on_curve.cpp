/*
 * Tests whether a curve's ends meet, using points sampled over its domain.
 */
#include "on_curve.h"

bool ON_Curve::IsClosed() const {
    const ON_Interval d = Domain();
    const ON_3dPoint a = PointAt(d[0]);
    const ON_3dPoint b = PointAt(d[1]);
    if (!a.IsValid() || !b.IsValid() || !ON_PointsAreCoincident(3, false, &a.x, &b.x)) return false;
    // Two inner points must differ from the start, or a curve shrunk to a point would pass.
    const ON_3dPoint p = PointAt(d.ParameterAt(1.0 / 3.0));
    const ON_3dPoint q = PointAt(d.ParameterAt(2.0 / 3.0));
    return !ON_PointsAreCoincident(3, false, &a.x, &p.x) && !ON_PointsAreCoincident(3, false, &a.x, &q.x);
}
