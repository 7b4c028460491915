// ON_Plane: an origin and a right-handed orthonormal frame (xaxis, yaxis,
// zaxis); zaxis is the normal.
#pragma once

#include "on_point.h"

class ON_Plane {
public:
    ON_3dPoint origin;
    ON_3dVector xaxis = ON_3dVector::XAxis;
    ON_3dVector yaxis = ON_3dVector::YAxis;
    ON_3dVector zaxis = ON_3dVector::ZAxis;

    // The world XY plane.
    ON_Plane() = default;
    // Plane through `origin` spanned by x_dir and y_dir: xaxis = unit x_dir,
    // yaxis = the unit part of y_dir perpendicular to it, zaxis = their cross
    // product. When the directions are parallel or zero the plane is left
    // as the world XY plane moved to `origin` and IsValid() is false.
    ON_Plane(const ON_3dPoint& origin, const ON_3dVector& x_dir, const ON_3dVector& y_dir);
    // Plane through `origin` with the given normal; the x axis is chosen
    // perpendicular to it.
    ON_Plane(const ON_3dPoint& origin, const ON_3dVector& normal);

    static const ON_Plane World_xy;

    bool CreateFromFrame(const ON_3dPoint& origin, const ON_3dVector& x_dir, const ON_3dVector& y_dir);
    bool CreateFromNormal(const ON_3dPoint& origin, const ON_3dVector& normal);
    // Plane through three points: origin at P, xaxis towards Q, normal along
    // (Q - P) x (R - P). False when the points are collinear.
    bool CreateFromPoints(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);

    // origin + u * xaxis + v * yaxis (+ w * zaxis).
    ON_3dPoint PointAt(double u, double v) const;
    ON_3dPoint PointAt(double u, double v, double w) const;
    const ON_3dPoint& Origin() const { return origin; }
    const ON_3dVector& Normal() const { return zaxis; }
    // Plane coordinates of the projection of `point`.
    bool ClosestPointTo(const ON_3dPoint& point, double* u, double* v) const;
    ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
    // Signed distance along zaxis.
    double DistanceTo(const ON_3dPoint& point) const;
    // True when the axes are unit length and mutually perpendicular (within
    // ON_SQRT_EPSILON) and form a right-handed frame.
    bool IsValid() const;
    // Turns the plane over: swaps xaxis and yaxis and negates zaxis.
    void Flip();
};

inline constexpr ON_Plane ON_Plane::World_xy{};
