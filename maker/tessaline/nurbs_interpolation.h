#pragma once
// Global interpolation of a point sequence by one NURBS curve, the fitting
// behind TLVPoint::PointMatrixToNurbsCurves.
#include <vector>

#include "band_solver.h"
#include "opennurbs.h"

// The storage of one fit, which a run of fits one after the other on one
// thread hands from fit to fit: each then allocates only for a sequence
// longer than any before, and the heap is not grown and given back (its
// pages cleared by the system anew) for every curve of a grid.
struct InterpolationWorkspace {
    std::vector<ON_3dPoint> distinct;
    std::vector<ON_3dPoint> vertices;
    std::vector<double> parameters;
    std::vector<double> coefficients;
    BandMatrix matrix;
};

// Fits a non-rational curve through points[0 .. count - 1] in their order
// and writes it into `curve` (its previous contents are dropped).
//
// Consecutive points that coincide (closer than 1e-12 times the extent of
// the sequence) count once. Parameters are chord lengths; the domain runs
// from 0 to the total chord length.
// - Open sequence: degree 3 through 4 or more distinct points, degree 2
//   through 3, degree 1 through 2; clamped, so the curve starts at the
//   first point and ends at the last; the interior knots of a cubic are the
//   parameters of its points but the second and the last but one, so the
//   curve at each of its knots is one of the points.
// - Closed sequence (4 or more points, the last exactly equal to the first)
//   with 3 or more distinct points: a periodic cubic through the distinct
//   points, knots at their parameters (repeated periodically), the first 3
//   control vertices wrapped at the end; IsPeriodic() and IsClosed() hold.
//   With fewer distinct points the sequence is fitted as an open one.
//
// Time and memory linear in `count`. Returns false, `curve` left empty,
// when fewer than two distinct points remain or a point is not finite.
bool InterpolatePoints(const ON_3dPoint* points, int count, ON_NurbsCurve& curve);
// The same fit in the storage of WORKSPACE.
bool InterpolatePoints(const ON_3dPoint* points, int count, ON_NurbsCurve& curve, InterpolationWorkspace& workspace);
