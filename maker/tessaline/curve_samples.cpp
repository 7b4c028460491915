/*
 * Chooses where along a curve to look and measures how large the curve is. SampleParameters places
 * its parameters span by span on a NURBS curve and evenly on other curves. CurveSize evaluates
 * such a list only for curves that are not NURBS, since control points need no parameters.
 */
#include "curve_samples.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinimumSamplesPerSpan = 4;
constexpr int kSamplesOfOtherCurves = 64;

// Grows the box [low, high] to hold `point`.
void Include(ON_3dPoint& low, ON_3dPoint& high, const ON_3dPoint& point) {
    low.Set(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z));
    high.Set(std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z));
}

}  // namespace

std::vector<double> SampleParameters(const ON_Curve& curve) {
    std::vector<double> parameters;
    const ON_Interval domain = curve.Domain();
    const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(&curve);
    if (nurbs == nullptr || nurbs->Knots() == nullptr) {
        parameters.reserve(kSamplesOfOtherCurves + 1);
        for (int i = 0; i < kSamplesOfOtherCurves; ++i) {
            parameters.push_back(domain.ParameterAt(static_cast<double>(i) / kSamplesOfOtherCurves));
        }
        parameters.push_back(domain[1]);
        return parameters;
    }
    const int perSpan = std::max(kMinimumSamplesPerSpan, nurbs->Degree() + 1);
    const double* knots = nurbs->Knots();
    // The knot array has Order() + CVCount() - 2 entries, and the domain runs from knot Order() -
    // 2 to knot CVCount() - 1. A cubic with 7 control points has spans 2 to 5, so at most 4 * 4 +
    // 1 = 17 parameters.
    const int firstSpan = nurbs->Order() - 2;
    const int endSpan = nurbs->CVCount() - 1;
    parameters.reserve(static_cast<std::size_t>(endSpan - firstSpan) * perSpan + 1);
    for (int s = firstSpan; s < endSpan; ++s) {
        const ON_Interval span(knots[s], knots[s + 1]);
        // Repeated knots make empty spans, which would repeat a parameter.
        if (!(span[0] < span[1])) continue;
        // The fraction stops short of 1, because the span's end is the next span's start.
        for (int j = 0; j < perSpan; ++j) parameters.push_back(span.ParameterAt(static_cast<double>(j) / perSpan));
    }
    parameters.push_back(domain[1]);
    return parameters;
}

double CurveSize(const ON_Curve& curve, const std::vector<double>& parameters) {
    // An inverted box, so the first point sets both corners; with no points the diagonal is not
    // finite and the size is 0.
    ON_3dPoint low(HUGE_VAL, HUGE_VAL, HUGE_VAL);
    ON_3dPoint high(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(&curve);
    if (nurbs != nullptr) {
        for (int i = 0; i < nurbs->CVCount(); ++i) {
            ON_3dPoint point;
            if (!nurbs->GetCV(i, point)) return 0.0;
            Include(low, high, point);
        }
    } else {
        for (double t : parameters) {
            const ON_3dPoint point = curve.PointAt(t);
            if (!point.IsValid()) return 0.0;
            Include(low, high, point);
        }
    }
    const double size = low.DistanceTo(high);
    return std::isfinite(size) ? size : 0.0;
}
