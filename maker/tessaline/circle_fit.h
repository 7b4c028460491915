#pragma once
// One circle fitted to points that follow one another along a curve.
#include <vector>

#include "opennurbs.h"

struct CircleFit {
    // Origin at the centre; zaxis the normal about which the points advance
    // counter-clockwise; xaxis towards the first point.
    ON_Plane plane;
    double radius = 0.0;
    // Angle from the first point to the last, counter-clockwise about zaxis:
    // the sum of the steps between successive points (2pi for points that go
    // once around and end where they start).
    double sweep = 0.0;
};

// Fits a circle to `points` (3 or more): its plane by Newell's normal of the
// points taken as a closed polygon, the circle in that plane by algebraic
// least squares. True, with `fit` filled, when every point lies within
// `tolerance` of the circle (distance in space) and every point lies further
// counter-clockwise around the centre than the one before it. False,
// `fit` unchanged, otherwise. Time linear in the number of points.
bool FitCircle(const std::vector<ON_3dPoint>& points, double tolerance, CircleFit& fit);
