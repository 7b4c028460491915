/*
 * Builds right-handed frames of perpendicular unit axes from directions, a normal or three points,
 * and converts points between world space and a frame's coordinates. CreateFromFrame and
 * CreateFromNormal work on local vectors and write the members last, so a false return leaves the
 * plane unchanged.
 */
#include "on_plane.h"

#include <cmath>

ON_Plane::ON_Plane(const ON_3dPoint& o, const ON_3dVector& x_dir, const ON_3dVector& y_dir) {
    if (!CreateFromFrame(o, x_dir, y_dir)) {
        *this = ON_Plane();
        origin = o;
        // Mark the frame unusable so that IsValid() reports the failure.
        zaxis = ON_3dVector::ZeroVector;
    }
}

ON_Plane::ON_Plane(const ON_3dPoint& o, const ON_3dVector& normal) {
    if (!CreateFromNormal(o, normal)) {
        *this = ON_Plane();
        origin = o;
        zaxis = ON_3dVector::ZeroVector;
    }
}

bool ON_Plane::CreateFromFrame(const ON_3dPoint& o, const ON_3dVector& x_dir, const ON_3dVector& y_dir) {
    ON_3dVector x = x_dir;
    if (!x.Unitize()) return false;
    // Drops the part of y_dir along x: x_dir (2,0,0) with y_dir (3,4,0) leaves (0,4,0), which
    // becomes (0,1,0).
    ON_3dVector y = y_dir - (y_dir * x) * x;
    if (!y.Unitize()) return false;
    ON_3dVector z = ON_CrossProduct(x, y);
    if (!z.Unitize()) return false;
    origin = o;
    xaxis = x;
    yaxis = y;
    zaxis = z;
    return true;
}

bool ON_Plane::CreateFromNormal(const ON_3dPoint& o, const ON_3dVector& normal) {
    ON_3dVector z = normal;
    if (!z.Unitize()) return false;
    ON_3dVector x;
    if (!x.PerpendicularTo(z)) return false;
    // The order z cross x keeps the frame right-handed. A normal of (0,0,1) gives x (0,1,0) and y
    // (-1,0,0), not the world X and Y axes.
    ON_3dVector y = ON_CrossProduct(z, x);
    y.Unitize();
    origin = o;
    xaxis = x;
    yaxis = y;
    zaxis = z;
    return true;
}

bool ON_Plane::CreateFromPoints(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
    const ON_3dVector x = Q - P;
    ON_3dVector n = ON_CrossProduct(x, R - P);
    if (!n.Unitize() || x.IsZero()) return false;
    // Points to R's side of the line PQ, so R gets a positive v.
    const ON_3dVector y = ON_CrossProduct(n, x);
    return CreateFromFrame(P, x, y);
}

ON_3dPoint ON_Plane::PointAt(double u, double v) const {
    return {origin.x + u * xaxis.x + v * yaxis.x, origin.y + u * xaxis.y + v * yaxis.y,
            origin.z + u * xaxis.z + v * yaxis.z};
}

ON_3dPoint ON_Plane::PointAt(double u, double v, double w) const { return PointAt(u, v) + w * zaxis; }

bool ON_Plane::ClosestPointTo(const ON_3dPoint& point, double* u, double* v) const {
    const ON_3dVector d = point - origin;
    // Dot products give the coordinates only because the axes are unit and perpendicular.
    if (u) *u = d * xaxis;
    if (v) *v = d * yaxis;
    return true;
}

ON_3dPoint ON_Plane::ClosestPointTo(const ON_3dPoint& point) const {
    double u = 0.0, v = 0.0;
    ClosestPointTo(point, &u, &v);
    return PointAt(u, v);
}

// Signed: negative on the side zaxis points away from.
double ON_Plane::DistanceTo(const ON_3dPoint& point) const { return (point - origin) * zaxis; }

bool ON_Plane::IsValid() const {
    if (!origin.IsValid()) return false;
    const double tol = ON_SQRT_EPSILON;
    if (!xaxis.IsUnitVector() || !yaxis.IsUnitVector() || !zaxis.IsUnitVector()) return false;
    if (std::fabs(xaxis * yaxis) > tol || std::fabs(yaxis * zaxis) > tol || std::fabs(zaxis * xaxis) > tol)
        return false;
    // Perpendicular unit axes give about 1 here, or about -1 when the frame is left-handed.
    return ON_CrossProduct(xaxis, yaxis) * zaxis > 1.0 - tol;
}

void ON_Plane::Flip() {
    // Swapping x and y offsets the negated z, so the frame stays right-handed, but u and v trade
    // places.
    const ON_3dVector x = xaxis;
    xaxis = yaxis;
    yaxis = x;
    zaxis = -zaxis;
}
