#pragma once
// Point sequences on known shapes and small helpers for the curve tests.
#include <cmath>
#include <random>
#include <vector>

#include "TLVPoint.h"
#include "opennurbs.h"

namespace curve_test {

using Points = std::vector<ON_3dPoint>;

// `count` points on the circle of `radius` about plane.origin in `plane`, at
// angles start, start + step, ... (a negative step runs clockwise about
// plane.zaxis).
inline Points CirclePoints(const ON_Plane& plane, double radius, double start, double step, int count) {
    Points points;
    for (int i = 0; i < count; ++i) {
        const double a = start + i * step;
        points.push_back(plane.PointAt(radius * std::cos(a), radius * std::sin(a)));
    }
    return points;
}

// A closed ring of `count` distinct points evenly around the circle, the
// first repeated at the end as a turntable scan stores it.
inline Points Ring(const ON_Plane& plane, double radius, int count) {
    Points points = CirclePoints(plane, radius, 0.0, ON_2PI / count, count);
    points.push_back(points.front());
    return points;
}

// A plane in general position, for shapes that must not depend on the axes.
inline ON_Plane TiltedPlane(const ON_3dPoint& origin) { return ON_Plane(origin, ON_3dVector(0.2, -0.3, 1.0)); }

inline ON_3dPointArray ToArray(const Points& points) {
    ON_3dPointArray array;
    for (const ON_3dPoint& p : points) array.Append(p);
    return array;
}

// The curve fitted through one row of points; an empty curve when the fit
// gives none.
inline ON_NurbsCurve FitRow(const Points& points) {
    ON_ClassArray<ON_NurbsCurve> first, second;
    TLVPoint::PointMatrixToNurbsCurves(1, static_cast<int>(points.size()), ToArray(points), first, second);
    return first.Count() == 1 ? first[0] : ON_NurbsCurve();
}

// Cumulative chord lengths of the points, the curve parameters at which a
// fitted curve meets them.
inline std::vector<double> ChordParameters(const Points& points) {
    std::vector<double> parameters{0.0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        parameters.push_back(parameters.back() + points[i - 1].DistanceTo(points[i]));
    }
    return parameters;
}

inline double Extent(const Points& points) {
    ON_3dPoint low = points.front(), high = points.front();
    for (const ON_3dPoint& p : points) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    return low.DistanceTo(high);
}

// Degree-1 curve whose control points are `points`, knots 0, 1, 2, ...
inline ON_NurbsCurve DegreeOneCurve(const Points& points) {
    ON_NurbsCurve curve;
    curve.CreateClampedUniformNurbs(3, 2, static_cast<int>(points.size()), points.data());
    return curve;
}

// Every point moved by a random offset of length up to `amplitude`.
inline Points WithNoise(Points points, double amplitude, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> offset(-1.0, 1.0);
    for (ON_3dPoint& p : points) {
        p += ON_3dVector(offset(random), offset(random), offset(random)) * (amplitude / std::sqrt(3.0));
    }
    return points;
}

}  // namespace curve_test
