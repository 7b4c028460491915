#pragma once
// Where the shape tests of TLVCurve look at a curve, and how big it is.
#include <vector>

#include "opennurbs.h"

// Parameters at which `curve` is examined, increasing: on every nonempty knot
// span of an ON_NurbsCurve, degree + 1 evenly spaced ones from the span's
// start (at least 4), then the end of the domain; for another curve, 64
// evenly spaced ones over the domain and its end.
std::vector<double> SampleParameters(const ON_Curve& curve);

// The diagonal of the bounding box of the control points of an
// ON_NurbsCurve, or of the points at `parameters` for another curve. 0 when a
// point cannot be evaluated.
double CurveSize(const ON_Curve& curve, const std::vector<double>& parameters);
