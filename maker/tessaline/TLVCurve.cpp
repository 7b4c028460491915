#include "TLVCurve.h"

#include <cmath>
#include <utility>
#include <vector>

#include "circle_fit.h"
#include "curve_samples.h"

namespace {

// While points are gathered for the circle fit, a curve that strays further
// than this many tolerances from the circle through three of its points is
// given up at once. A curve within the tolerance of some circle stays within
// a few tolerances of the circle through its start, middle and end (open
// curve) or through its points a third of the way apart (closed curve).
constexpr double kCandidateFactor = 100.0;

// Between its points on a circle, a curve fitted by its knots may stray from
// the circle by this part of the sagitta of the longest chord between them.
// A cubic interpolated through points on a circle keeps within a tenth of it
// for a closed ring of 4 or more points and within about 0.46 for an open
// run of 3 (less as runs grow longer); the chords themselves (a polyline
// through the points) stray by the whole sagitta.
constexpr double kChordSlack = 0.5;

// The parameters at which a curve is examined and its absolute tolerance.
struct Examination {
    std::vector<double> parameters;
    double tolerance = 0.0;
};

bool IsUsable(const ON_Curve* curve) { return curve != nullptr && curve->IsValid(); }

// Fills `examination` for a usable curve; false when its tolerance is zero
// or not finite.
bool Examine(const ON_Curve* curve, Examination& examination) {
    examination.parameters = SampleParameters(*curve);
    examination.tolerance = TLVCurve::RelativeTolerance * CurveSize(*curve, examination.parameters);
    return examination.tolerance > 0.0 && std::isfinite(examination.tolerance);
}

double DistanceToCircle(const ON_Circle& circle, const ON_3dPoint& point) {
    const ON_3dVector d = point - circle.Center();
    const double h = d * circle.Normal();
    const double off = std::sqrt((d - h * circle.Normal()).LengthSquared()) - circle.Radius();
    return std::sqrt(h * h + off * off);
}

// The parameters of the points a curve is known to pass through: its
// distinct knots inside its domain, ends included. A curve interpolated
// through points (TLVPoint::PointMatrixToNurbsCurves) meets them there
// exactly, while it only follows the shape between them; a curve of another
// kind gives its ends.
std::vector<double> KnotParameters(const ON_Curve& curve) {
    std::vector<double> parameters;
    const ON_Interval domain = curve.Domain();
    parameters.push_back(domain[0]);
    const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(&curve);
    if (nurbs != nullptr && nurbs->Knots() != nullptr) {
        for (int i = 0; i < nurbs->KnotCount(); ++i) {
            const double t = nurbs->Knot(i);
            if (t > parameters.back() && t < domain[1]) parameters.push_back(t);
        }
    }
    parameters.push_back(domain[1]);
    return parameters;
}

// What is gathered of a curve for the circle fit: its examined points and,
// when it has three or more knots (two for a closed curve, whose end repeats
// its start), its points at them (a closed curve's end left out).
struct CirclePoints {
    std::vector<ON_3dPoint> along;
    std::vector<ON_3dPoint> on;
    bool byKnots = false;
};

// Gathers the curve's points. False as soon as one cannot be evaluated or
// strays from the candidate circle by more than kCandidateFactor tolerances
// (plus, for a curve fitted by its knots, the sagitta of the chord of the
// knot span the point lies on, as a curve through points on a circle may
// stray that far from it between them). The candidate runs through three of
// the knot points a third of the way apart (closed) or at the start, middle
// and end (open); without knot points enough, through the curve's points at
// those fractions of its domain. False also when the three are collinear.
bool GatherNearCircle(const ON_Curve& curve, bool closed, const Examination& examination, CirclePoints& points) {
    const std::vector<double> knots = KnotParameters(curve);
    const std::size_t knotPoints = closed ? knots.size() - 1 : knots.size();
    points.byKnots = knotPoints >= 3;
    ON_Circle candidate;
    if (points.byKnots) {
        const std::size_t second = closed ? knotPoints / 3 : knotPoints / 2;
        const std::size_t third = closed ? 2 * knotPoints / 3 : knotPoints - 1;
        if (!candidate.Create(curve.PointAt(knots[0]), curve.PointAt(knots[second]), curve.PointAt(knots[third]))) {
            return false;
        }
    } else {
        const ON_Interval domain = curve.Domain();
        if (!candidate.Create(curve.PointAt(domain[0]), curve.PointAt(domain.ParameterAt(closed ? 1.0 / 3.0 : 0.5)),
                              curve.PointAt(domain.ParameterAt(closed ? 2.0 / 3.0 : 1.0)))) {
            return false;
        }
    }
    const double limit = kCandidateFactor * examination.tolerance;
    points.along.clear();
    points.on.clear();
    points.along.reserve(examination.parameters.size());
    // The knot span [knots[span], knots[span + 1]] of the examined point, its
    // end point and its slack.
    std::size_t span = 0;
    ON_3dPoint spanStart = curve.PointAt(knots[0]);
    ON_3dPoint spanEnd = spanStart;
    double slack = 0.0;
    bool spanKnown = false;
    if (points.byKnots) points.on.push_back(spanStart);
    for (double t : examination.parameters) {
        if (points.byKnots) {
            while (span + 2 < knots.size() && t >= knots[span + 1]) {
                spanStart = spanKnown ? spanEnd : curve.PointAt(knots[span + 1]);
                ++span;
                spanKnown = false;
                if (points.on.size() < knotPoints) points.on.push_back(spanStart);
            }
            if (!spanKnown) {
                spanEnd = curve.PointAt(knots[span + 1]);
                slack = spanStart.IsValid() && spanEnd.IsValid()
                            ? ChordSagitta(candidate.Radius(), spanStart.DistanceTo(spanEnd))
                            : 0.0;
                spanKnown = true;
            }
        }
        const ON_3dPoint point = curve.PointAt(t);
        if (!point.IsValid() || !(DistanceToCircle(candidate, point) <= limit + slack)) return false;
        points.along.push_back(point);
    }
    if (points.byKnots) {
        // Knots the examination skipped (empty spans have none) still count.
        for (std::size_t k = points.on.size(); k < knotPoints; ++k) points.on.push_back(curve.PointAt(knots[k]));
        for (const ON_3dPoint& p : points.on) {
            if (!p.IsValid()) return false;
        }
    }
    return true;
}

// Fits a circle to a usable curve, open or closed as given: to the points it
// is known to pass through when there are three or more of them, the curve
// between them allowed to stray from the circle by half as much as their
// chords do;
// else to its examined points, each within the tolerance.
bool FitCurveToCircle(const ON_Curve& curve, bool closed, CircleFit& fit) {
    Examination examination;
    CirclePoints points;
    if (!Examine(&curve, examination) || !GatherNearCircle(curve, closed, examination, points)) return false;
    if (!points.byKnots) return FitCircle(points.along, points.along, examination.tolerance, 0.0, closed, fit);
    return FitCircle(points.on, points.along, examination.tolerance, kChordSlack, closed, fit);
}

}  // namespace

double TLVCurve::Tolerance(const ON_Curve* curve) {
    Examination examination;
    return IsUsable(curve) && Examine(curve, examination) ? examination.tolerance : 0.0;
}

int TLVCurve::IsLine(const ON_Curve* curve, ON_Line& line) {
    Examination examination;
    if (!IsUsable(curve) || curve->IsClosed() || !Examine(curve, examination)) return 0;
    const double tolerance = examination.tolerance;
    const ON_3dPoint start = curve->PointAtStart();
    const ON_3dPoint end = curve->PointAtEnd();
    if (!start.IsValid() || !end.IsValid()) return 0;
    const double length = start.DistanceTo(end);
    if (!(length > tolerance)) return 0;
    const ON_3dVector direction = (end - start) / length;
    double reached = 0.0;
    for (double t : examination.parameters) {
        const ON_3dPoint point = curve->PointAt(t);
        if (!point.IsValid()) return 0;
        const ON_3dVector d = point - start;
        const double along = d * direction;
        const double off = std::sqrt((d - along * direction).LengthSquared());
        if (!(off <= tolerance) || along < -tolerance || along > length + tolerance || along < reached - tolerance) {
            return 0;
        }
        if (along > reached) reached = along;
    }
    line = ON_Line(start, end);
    return 1;
}

int TLVCurve::IsCircle(const ON_Curve* curve, ON_Circle& circle) {
    if (!IsUsable(curve) || !curve->IsClosed()) return 0;
    CircleFit fit;
    if (!FitCurveToCircle(*curve, true, fit) || !(std::fabs(fit.sweep - ON_2PI) < ON_PI)) return 0;
    const ON_Circle result(fit.plane, fit.radius);
    if (!result.IsValid()) return 0;
    circle = result;
    return 1;
}

int TLVCurve::IsArc(const ON_Curve* curve, ON_Arc& arc) {
    if (!IsUsable(curve) || curve->IsClosed()) return 0;
    CircleFit fit;
    if (!FitCurveToCircle(*curve, false, fit) || !(fit.sweep > 0.0 && fit.sweep <= ON_2PI)) return 0;
    const ON_Arc result(ON_Circle(fit.plane, fit.radius), ON_Interval(0.0, fit.sweep));
    if (!result.IsValid()) return 0;
    arc = result;
    return 1;
}

int TLVCurve::IsPolyline(const ON_Curve* curve, ON_Polyline& polyline) {
    const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(curve);
    if (nurbs == nullptr || !nurbs->IsValid() || nurbs->Degree() != 1) return 0;
    const int count = nurbs->CVCount();
    for (int i = 0; i + 1 < nurbs->KnotCount(); ++i) {
        if (!(nurbs->Knot(i) < nurbs->Knot(i + 1))) return 0;
    }
    ON_Polyline result;
    result.SetCapacity(static_cast<std::size_t>(count));
    bool moves = false;
    for (int i = 0; i < count; ++i) {
        ON_3dPoint point;
        if (!(nurbs->Weight(i) > 0.0) || !nurbs->GetCV(i, point)) return 0;
        if (i > 0 && point != result[0]) moves = true;
        result.Append(point);
    }
    if (!moves) return 0;
    if (nurbs->IsClosed()) result[count - 1] = result[0];
    polyline = std::move(result);
    return 1;
}
