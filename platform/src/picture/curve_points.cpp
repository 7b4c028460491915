/*
 * Turns entities into points: AddToExtents feeds a bounding volume, CurvePoints makes the polyline
 * a curve is drawn as. Both cast the entity by the given kind without checking, so the kind must
 * match its real type. Extents use a fixed number of chords because no scale is passed in, while
 * CurvePoints picks its density from the scale (pixels per unit) and the step (pixels per chord).
 * Splines are walked span by span in SplinePoints, which has SplinePoint evaluate each sample.
 */
#include "picture/curve_points.h"

#include <algorithm>
#include <cmath>

#include "cad/dbents.h"
#include "db/ocs.h"
#include "picture/entity_kind.h"
#include "picture/view.h"

namespace cad::picture {
namespace {

constexpr double kTwoPi = 6.283185307179586476925;
constexpr int kMaxArcSegments = 4096;
// Chords of a circle or arc for its extents: within 0.03 % of its radius.
constexpr int kExtentSegments = 128;

// Points of the arc of CENTRE, RADIUS and NORMAL from angle START through
// SWEEP (radians, counter-clockwise about the normal), SEGMENTS chords.
void ArcPoints(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal, double start, double sweep,
               int segments, std::vector<AcGePoint3d>& points) {
    const cad::dxf::Ocs ocs = cad::dxf::ArbitraryAxis(normal);
    // Both ends are included, so there is one point more than there are chords, and a full circle
    // comes back to its start.
    for (int i = 0; i <= segments; ++i) {
        // Worked out from i rather than by adding up steps, so rounding errors do not accumulate.
        const double angle = start + sweep * i / segments;
        points.push_back(centre + ocs.xAxis * (radius * std::cos(angle)) + ocs.yAxis * (radius * std::sin(angle)));
    }
}

// Radius 10 over a full turn at scale 5 is about 314 pixels; with step 4 that makes 79 chords.
// Tiny arcs still get 8, and 4096 bounds the work for huge ones. The step must be above zero.
int ArcSegments(double radius, double sweep, double scale, double step) {
    const double length = radius * sweep * scale;
    return std::clamp(static_cast<int>(std::ceil(length / step)), 8, kMaxArcSegments);
}

double ArcSweep(const AcDbArc& arc) {
    double sweep = std::fmod(arc.endAngle() - arc.startAngle(), kTwoPi);
    // The remainder keeps its sign and is less than a turn in size, so one addition is enough.
    // From 350 to 10 degrees gives -340, then 20. Equal angles give 0 and so a full turn.
    if (sweep <= 0) sweep += kTwoPi;
    return sweep;
}

// The point of SPLINE at parameter T inside knot span SPAN (knots[span] <=
// t <= knots[span + 1]), by de Boor's algorithm in homogeneous coordinates.
AcGePoint3d SplinePoint(const AcDbSpline& spline, int span, double t) {
    // Sizes the table below, so the spline's degree must not exceed it.
    constexpr int kMaxDegree = 25;
    const int p = spline.degree();
    const AcGeDoubleArray& knots = spline.knots();
    const AcGePoint3dArray& control = spline.controlPoints();
    const bool rational = spline.isRational();
    // Without weights the fourth coordinate stays 1 and is left out.
    const int size = rational ? 4 : 3;
    double d[kMaxDegree + 1][4];
    // Only degree + 1 control points bear on a span: for a cubic, span 5 uses points 2 to 5. The
    // span must therefore be at least the degree and less than the number of control points.
    for (int j = 0; j <= p; ++j) {
        const int i = span - p + j;
        const double w = rational ? spline.weights()[i] : 1.0;
        // Coordinates are multiplied by the weight so that the rounds below can blend them
        // linearly; the division at the end undoes it.
        d[j][0] = control[i].x * w;
        d[j][1] = control[i].y * w;
        d[j][2] = control[i].z * w;
        d[j][3] = w;
    }
    for (int r = 1; r <= p; ++r) {
        // Runs downward because each entry needs its lower neighbour from the previous round;
        // upward, that neighbour would already be overwritten.
        for (int j = p; j >= r; --j) {
            const int i = span - p + j;
            const double denominator = knots[i + p - r + 1] - knots[i];
            // Repeated knots can make the interval empty; the left point is then taken instead of
            // dividing by zero.
            const double alpha = denominator > 0 ? (t - knots[i]) / denominator : 0.0;
            for (int k = 0; k < size; ++k) d[j][k] = (1 - alpha) * d[j - 1][k] + alpha * d[j][k];
        }
    }
    if (!rational) return {d[p][0], d[p][1], d[p][2]};
    return {d[p][0] / d[p][3], d[p][1] / d[p][3], d[p][2] / d[p][3]};
}

// Samples each knot span by the length of the control polygon leg it adds:
// a span longer than STEP pixels gets several points, shorter ones share one.
void SplinePoints(const AcDbSpline& spline, double scale, double step, std::vector<AcGePoint3d>& points) {
    const int p = spline.degree();
    const int n = spline.controlPoints().length();
    const AcGeDoubleArray& knots = spline.knots();
    const AcGePoint3dArray& control = spline.controlPoints();
    // Repeated knots at the start make empty spans, which are passed over. The search stops at the
    // last span, n - 1.
    int firstSpan = p;
    while (firstSpan < n - 1 && !(knots[firstSpan] < knots[firstSpan + 1])) ++firstSpan;
    // The skipped spans have no length, so the curve's first parameter is also the start of this
    // span.
    points.push_back(SplinePoint(spline, firstSpan, knots[p]));
    // The lengths of the last DEGREE legs of the control polygon, in a ring.
    constexpr int kMaxDegree = 25;
    // Leg i goes from control point i - 1 to i and sits in slot i % p, so a new leg lands on the
    // one that is p older. The degree must be at least 1.
    double legs[kMaxDegree] = {};
    double window = 0;
    // In single precision: the lengths only set how densely to sample.
    auto leg = [&](int i) {
        const double dx = control[i].x - control[i - 1].x, dy = control[i].y - control[i - 1].y,
                     dz = control[i].z - control[i - 1].z;
        return double(std::sqrt(float(dx * dx + dy * dy + dz * dz)));
    };
    // Loads all but one of the first span's legs; the main loop adds the last. For a cubic
    // starting at span 3, legs 1 and 2 are loaded here and leg 3 there.
    for (int i = firstSpan - p + 1; i < firstSpan; ++i) {
        legs[i % p] = leg(i);
        window += legs[i % p];
    }
    double carried = 0;
    for (int span = firstSpan; span < n; ++span) {
        // Each leg of the control polygon bears on DEGREE spans: the span's
        // share is the mean of the legs its control points make.
        const double newest = leg(span);
        // Swaps the oldest leg for the newest, so the sum need not be formed again for each span.
        // This comes before the test for empty spans, since their legs still count for the spans
        // that follow.
        window += newest - legs[span % p];
        legs[span % p] = newest;
        const double t0 = knots[span], t1 = knots[span + 1];
        if (!(t0 < t1)) continue;
        // For a cubic whose three legs total 30 units, scale 2 gives a share of 20 pixels.
        const double share = window * scale / p;
        // A short span adds no point but passes its length on. With step 4, shares of 1.5, 1.5 and
        // 1.5 give one point, at the end of the third. The last span is exempt, so that its end is
        // not dropped for being short.
        if (share + carried < step && span + 1 < n) {
            carried += share;
            continue;
        }
        // Only the span's own share is divided: 10 pixels at step 4 make 3 pieces. The lower limit
        // of 1 covers a short span reached through carried length.
        const int pieces = std::clamp(static_cast<int>(std::ceil(share / step)), 1, 256);
        // Begins at 1 because the span's start is either already the last point stored or was left
        // out as too close to it.
        for (int k = 1; k <= pieces; ++k) points.push_back(SplinePoint(spline, span, t0 + (t1 - t0) * k / pieces));
        carried = 0;
    }
}

}  // namespace

void AddToExtents(const AcDbEntity& entity, Kind kind, ViewExtents& extents) {
    switch (kind) {
        case Kind::Point:
            extents.add(static_cast<const AcDbPoint&>(entity).position());
            break;
        case Kind::Line: {
            const auto& line = static_cast<const AcDbLine&>(entity);
            extents.add(line.startPoint());
            extents.add(line.endPoint());
            break;
        }
        case Kind::Face:
            for (Adesk::UInt16 i = 0; i < 4; ++i) {
                AcGePoint3d corner;
                static_cast<const AcDbFace&>(entity).getVertexAt(i, corner);
                extents.add(corner);
            }
            break;
        case Kind::Mesh: {
            const auto& mesh = static_cast<const AcDbSubDMesh&>(entity);
            // A mesh without geometry leaves the extents alone.
            if (!mesh.hasDxfGeometry()) break;
            const AcGePoint3dArray& vertices = mesh.vertices();
            for (int i = 0; i < vertices.length(); ++i) extents.add(vertices[i]);
            break;
        }
        case Kind::Polyline:
            for (const AcDb3dPolylineVertex* vertex : static_cast<const AcDb3dPolyline&>(entity).vertices())
                extents.add(vertex->position());
            break;
        case Kind::Spline: {
            const auto& spline = static_cast<const AcDbSpline&>(entity);
            if (spline.isNull()) break;
            const AcGePoint3dArray& control = spline.controlPoints();
            // With positive weights a spline stays within the hull of its control points, so these
            // bound it without sampling, though the box may be larger than the curve.
            for (int i = 0; i < control.length(); ++i) extents.add(control[i]);
            break;
        }
        case Kind::Circle: {
            const auto& circle = static_cast<const AcDbCircle&>(entity);
            // Written as a negation so that a radius that is not a number is rejected along with
            // zero and negative ones.
            if (!(circle.radius() > 0)) break;
            std::vector<AcGePoint3d> points;
            ArcPoints(circle.center(), circle.radius(), circle.normal(), 0, kTwoPi, kExtentSegments, points);
            for (const AcGePoint3d& p : points) extents.add(p);
            break;
        }
        case Kind::Arc: {
            const auto& arc = static_cast<const AcDbArc&>(entity);
            if (!(arc.radius() > 0)) break;
            std::vector<AcGePoint3d> points;
            ArcPoints(arc.center(), arc.radius(), arc.normal(), arc.startAngle(), ArcSweep(arc), kExtentSegments,
                      points);
            for (const AcGePoint3d& p : points) extents.add(p);
            break;
        }
        case Kind::Other:
            break;
    }
}

bool CurvePoints(const AcDbEntity& entity, Kind kind, double scale, double step, std::vector<AcGePoint3d>& points) {
    // Cleared even when false is returned, so a caller reusing the vector does not see the
    // previous entity's points.
    points.clear();
    switch (kind) {
        case Kind::Line: {
            const auto& line = static_cast<const AcDbLine&>(entity);
            points.push_back(line.startPoint());
            points.push_back(line.endPoint());
            return true;
        }
        case Kind::Polyline: {
            const auto& polyline = static_cast<const AcDb3dPolyline&>(entity);
            for (const AcDb3dPolylineVertex* vertex : polyline.vertices()) points.push_back(vertex->position());
            // Closes the loop by repeating the first point. With only two points this would just
            // retrace the same line.
            if (polyline.isClosed() && points.size() > 2) points.push_back(points.front());
            return true;
        }
        case Kind::Circle: {
            const auto& circle = static_cast<const AcDbCircle&>(entity);
            if (!(circle.radius() > 0)) return false;
            ArcPoints(circle.center(), circle.radius(), circle.normal(), 0, kTwoPi,
                      ArcSegments(circle.radius(), kTwoPi, scale, step), points);
            return true;
        }
        case Kind::Arc: {
            const auto& arc = static_cast<const AcDbArc&>(entity);
            if (!(arc.radius() > 0)) return false;
            // Computed once, so that the chord count and the points use the same sweep.
            const double sweep = ArcSweep(arc);
            ArcPoints(arc.center(), arc.radius(), arc.normal(), arc.startAngle(), sweep,
                      ArcSegments(arc.radius(), sweep, scale, step), points);
            return true;
        }
        case Kind::Spline: {
            const auto& spline = static_cast<const AcDbSpline&>(entity);
            if (spline.isNull()) return false;
            SplinePoints(spline, scale, step, points);
            return true;
        }
        // Points, faces and meshes are not curves and end up here.
        default:
            return false;
    }
}

}  // namespace cad::picture
