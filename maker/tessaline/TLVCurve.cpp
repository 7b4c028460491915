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

// The curve's points at the examined parameters. False as soon as one
// cannot be evaluated or strays from the candidate circle: through the
// curve's points at 0, 1/2 and 1 of its domain when it is open, at 0, 1/3
// and 2/3 when closed (false also when those three are collinear).
bool GatherNearCircle(const ON_Curve& curve, bool closed, const Examination& examination,
                      std::vector<ON_3dPoint>& points) {
    const ON_Interval domain = curve.Domain();
    const double second = closed ? 1.0 / 3.0 : 0.5;
    const double third = closed ? 2.0 / 3.0 : 1.0;
    ON_Circle candidate;
    if (!candidate.Create(curve.PointAt(domain[0]), curve.PointAt(domain.ParameterAt(second)),
                          curve.PointAt(domain.ParameterAt(third)))) {
        return false;
    }
    const double limit = kCandidateFactor * examination.tolerance;
    points.clear();
    points.reserve(examination.parameters.size());
    for (double t : examination.parameters) {
        const ON_3dPoint point = curve.PointAt(t);
        if (!point.IsValid() || !(DistanceToCircle(candidate, point) <= limit)) return false;
        points.push_back(point);
    }
    return true;
}

// The points a curve is known to pass through: its points at its distinct
// knots inside its domain, ends included. A curve interpolated through
// points (TLVPoint::PointMatrixToNurbsCurves) meets them there exactly,
// while it only follows the shape between them; a curve of another kind
// gives its ends. Empty when a point cannot be evaluated.
std::vector<ON_3dPoint> KnotPoints(const ON_Curve& curve) {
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
    std::vector<ON_3dPoint> points;
    points.reserve(parameters.size());
    for (double t : parameters) {
        const ON_3dPoint point = curve.PointAt(t);
        if (!point.IsValid()) return {};
        points.push_back(point);
    }
    return points;
}

// Fits a circle to a usable curve, open or closed as given: to the points it
// is known to pass through when there are three or more of them, else to
// its examined points; checked against the examined points either way.
bool FitCurveToCircle(const ON_Curve& curve, bool closed, CircleFit& fit) {
    Examination examination;
    std::vector<ON_3dPoint> along;
    if (!Examine(&curve, examination) || !GatherNearCircle(curve, closed, examination, along)) return false;
    std::vector<ON_3dPoint> on = KnotPoints(curve);
    // A closed curve's end repeats its start: one point for the fit.
    if (closed && on.size() > 1) on.pop_back();
    if (on.size() < 3) on = along;
    return FitCircle(on, along, examination.tolerance, fit);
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
