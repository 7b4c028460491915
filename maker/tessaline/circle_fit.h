#pragma once
// One circle fitted to points that follow one another along a curve.
#include <vector>

#include "opennurbs.h"

struct CircleFit {
    // Origin at the centre; zaxis the normal about which the points advance
    // counter-clockwise; xaxis towards the curve's start.
    ON_Plane plane;
    double radius = 0.0;
    // Angle from the curve's start to its end, counter-clockwise about zaxis:
    // the sum of the steps between successive points (2pi for points that go
    // once around and end where they start).
    double sweep = 0.0;
};

// Fits a circle to `on` (3 or more points known to lie on a curve, in its
// order): its plane by Newell's normal of
// the points taken as a closed polygon, the circle in that plane by
// algebraic least squares refined by Gauss-Newton steps on the distances,
// so that points exactly on a circle give that circle to rounding. True,
// with `fit` filled, when every point of `on` lies within `tolerance` of the
// circle (distance in space), every point of `along` (points along the whole
// curve, in order, from its start to its end) lies within `tolerance` plus
// `chordSlack` times the sagitta of the longest chord between neighbouring
// points of `on` (`closed`: the chord from the last back to the first too),
// and each point of `along` lies further counter-clockwise around the centre
// than the one before it. False, `fit` unchanged, otherwise. Time linear in the
// number of points.
bool FitCircle(const std::vector<ON_3dPoint>& on, const std::vector<ON_3dPoint>& along, double tolerance,
               double chordSlack, bool closed, CircleFit& fit);

// The sagitta of a chord of length `chord` in a circle of `radius`: how far
// the arc between its ends strays from it at most (the radius when the chord
// is not shorter than the diameter).
double ChordSagitta(double radius, double chord);
