/*
 * Builds circles from a plane and radius, a centre or three points, evaluates them by angle and
 * finds the nearest angle to a point. The constructors go through the Create overloads, whose
 * result is whether IsValid holds. Angles are radians measured from the plane's x axis.
 */
#include "on_circle.h"

#include <cmath>

ON_Circle::ON_Circle(const ON_3dPoint& center, double r) { Create(center, r); }

ON_Circle::ON_Circle(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
    // Three points on one line leave a circle of radius 0, which IsValid rejects.
    if (!Create(P, Q, R)) *this = ON_Circle(ON_Plane(), 0.0);
}

bool ON_Circle::Create(const ON_Plane& p, double r) {
    // Assigned before the check, so a false result still changes the circle; the three-point
    // overload returns before assigning when its points fail.
    plane = p;
    radius = r;
    return IsValid();
}

bool ON_Circle::Create(const ON_3dPoint& center, double r) {
    ON_Plane p;
    p.origin = center;
    return Create(p, r);
}

bool ON_Circle::Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
    // Circumcentre from the two edge vectors a = Q - P and b = R - P:
    // C = P + ((|a|^2 b - |b|^2 a) x (a x b)) / (2 |a x b|^2).
    const ON_3dVector a = Q - P;
    const ON_3dVector b = R - P;
    const ON_3dVector n = ON_CrossProduct(a, b);
    const double nn = n * n;
    const double scale = (a * a) * (b * b);
    // Relative to the edge lengths, so the limit is on the angle between the edges; the negated
    // tests also reject NaN.
    if (!(nn > ON_EPSILON * scale) || !(nn > 0.0)) return false;
    // For P (0,0,0), Q (2,0,0), R (0,2,0): n is (0,0,4), nn is 16, and w is (32,32,0) / 32 =
    // (1,1,0).
    const ON_3dVector w = ON_CrossProduct((a * a) * b - (b * b) * a, n) / (2.0 * nn);
    const ON_3dPoint center = P + w;
    ON_Plane p;
    // The x axis points at P, so P lies at angle 0.
    if (!p.CreateFromFrame(center, P - center, ON_CrossProduct(n, P - center))) return false;
    plane = p;
    radius = center.DistanceTo(P);
    return IsValid();
}

double ON_Circle::Circumference() const { return std::fabs(ON_2PI * radius); }

bool ON_Circle::IsValid() const { return radius > 0.0 && std::isfinite(radius) && plane.IsValid(); }

ON_3dPoint ON_Circle::PointAt(double t) const { return plane.PointAt(radius * std::cos(t), radius * std::sin(t)); }

ON_3dVector ON_Circle::DerivativeAt(double t) const {
    return radius * (-std::sin(t) * plane.xaxis + std::cos(t) * plane.yaxis);
}

ON_3dVector ON_Circle::TangentAt(double t) const { return DerivativeAt(t).UnitVector(); }

bool ON_Circle::ClosestPointTo(const ON_3dPoint& point, double* t) const {
    double u = 0.0, v = 0.0;
    plane.ClosestPointTo(point, &u, &v);
    // Above the centre all circle points are equally near, so angle 0 is given with false.
    if (u == 0.0 && v == 0.0) {
        if (t) *t = 0.0;
        return false;
    }
    double a = std::atan2(v, u);
    if (a < 0.0) a += ON_2PI;
    // A tiny negative angle plus 2 pi can round to 2 pi itself; this keeps the result below it.
    if (a >= ON_2PI) a = 0.0;
    if (t) *t = a;
    return true;
}

ON_3dPoint ON_Circle::ClosestPointTo(const ON_3dPoint& point) const {
    double t = 0.0;
    ClosestPointTo(point, &t);
    return PointAt(t);
}
