// ON_Circle: a circle of `radius` about plane.origin in `plane`;
// PointAt(t) = origin + radius * (cos t * xaxis + sin t * yaxis).
#pragma once

#include "on_plane.h"

class ON_Circle {
public:
    ON_Plane plane;
    double radius = 1.0;

    // The unit circle in the world XY plane.
    ON_Circle() = default;
    ON_Circle(const ON_Plane& p, double r) : plane(p), radius(r) {}
    // A circle in the world XY plane moved to `center`.
    ON_Circle(const ON_3dPoint& center, double r);
    // The circle through three points (see Create); when they are collinear
    // the result is a world XY circle of radius 0 and IsValid() is false.
    ON_Circle(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);

    bool Create(const ON_Plane& p, double r);
    bool Create(const ON_3dPoint& center, double r);
    // Circle through P, Q and R: centre at their circumcentre, xaxis towards P
    // (so PointAt(0) is P), normal along (Q - P) x (R - P) so that P, Q, R
    // follow one another counter-clockwise. False when they are collinear.
    bool Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);

    const ON_3dPoint& Center() const { return plane.origin; }
    const ON_3dVector& Normal() const { return plane.zaxis; }
    const ON_Plane& Plane() const { return plane; }
    double Radius() const { return radius; }
    double Diameter() const { return 2.0 * radius; }
    double Circumference() const;
    bool IsValid() const;

    ON_3dPoint PointAt(double t) const;
    ON_3dVector DerivativeAt(double t) const;
    ON_3dVector TangentAt(double t) const;
    // Angle parameter (0 <= t < 2pi) of the circle point nearest to `point`;
    // false when `point` lies on the axis.
    bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
    ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
};
