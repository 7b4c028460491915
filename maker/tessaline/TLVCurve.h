#pragma once
// Tests of whether a curve is, within a tolerance relative to its size, one
// of the simple shapes a drawing has entities for: a line, a circle, an arc
// or a polyline. Each test returns 1 and fills its shape when the curve is
// of that kind, and 0, leaving the shape unchanged, when it is not (also for
// a null, invalid or unevaluable curve).
//
// A curve is examined at several points on every knot span (degree + 2 on
// each span of an ON_NurbsCurve, its ends included). It is a line when every
// such point lies within Tolerance(curve) of the segment from its start to
// its end. It is a circle or an arc when its points at its knots (three or
// more of them), which for a curve interpolated through points
// (TLVPoint::PointMatrixToNurbsCurves) are the points themselves, lie within
// the tolerance of one circle, and between them the curve keeps going one
// way around it, nearer to it than the chords between those points are (at
// most half the sagitta of the longest one, plus the tolerance); a curve with fewer
// knot points must keep within the tolerance at every examined point. So
// the points of a row taken from a true circle give that circle however few
// they are (a ring of 12 included), exactly, to rounding, and a straight
// row gives its line, while a row of measured points with noise well above
// the tolerance stays a spline.
#include "opennurbs.h"

class TLVCurve {
public:
    // The tolerance of the tests relative to the size of a curve: the
    // diagonal of the bounding box of its control points (of its examined
    // points when it is not an ON_NurbsCurve).
    static constexpr double RelativeTolerance = 1.0e-5;

    // The absolute tolerance the tests use for `curve`: RelativeTolerance
    // times its size. 0 for a null or invalid curve.
    static double Tolerance(const ON_Curve* curve);

    // An open curve that runs along the segment from its start point to its
    // end point without turning back (its points' positions along the
    // segment never decrease by more than the tolerance). Fills `line` with
    // from = start point, to = end point. Refused when the ends are within
    // the tolerance of each other.
    static int IsLine(const ON_Curve* curve, ON_Line& line);

    // A closed curve that goes once around one circle, counter-clockwise
    // about the normal it is given. Fills `circle`: plane.origin the centre,
    // plane.zaxis the normal, plane.xaxis towards the curve's start point,
    // and the radius. The circle is the least-squares fit, in distance, to
    // the curve's points at its knots.
    static int IsCircle(const ON_Curve* curve, ON_Circle& circle);

    // An open curve along part of one circle, always advancing around it.
    // Fills `arc` as for IsCircle, with the plane turned so that the curve
    // runs counter-clockwise about plane.zaxis, and the angle interval from 0
    // (the start point, on plane.xaxis) to the sweep (0 < sweep < 2pi;
    // within 1e-12 of 2pi only if the ends nearly meet).
    static int IsArc(const ON_Curve* curve, ON_Arc& arc);

    // An ON_NurbsCurve of degree 1 with positive weights and strictly
    // increasing knots, whose control points are then the vertices of the
    // polyline it traces. Fills `polyline` with those points in order; for a
    // closed curve the last point is set exactly equal to the first.
    // Refused when all control points coincide.
    static int IsPolyline(const ON_Curve* curve, ON_Polyline& polyline);
};
