// NURBS splines.
#include <algorithm>
#include <cmath>
#include <string>

#include "cad/dbents.h"
#include "cad/dxf_tagwriter.h"
#include "db/db_events.h"
#include "db/entity_checks.h"

namespace {

// A spline of this degree needs at least 26 control points and 52 knots.
constexpr int kMaxDegree = 25;
// What AutoCAD writes as knot and control-point tolerance when none is given.
constexpr double kDefaultTolerance = 1e-10;

// The lengths are checked before knots are read by index, which keeps the later reads in range.
// Weights are looked at only for a rational spline.
Acad::ErrorStatus CheckNurbs(int degree, bool rational, const AcGePoint3dArray& points, const AcGeDoubleArray& knots,
                             const AcGeDoubleArray& weights) {
    if (degree < 1 || degree > kMaxDegree) return Acad::eInvalidInput;
    const int n = points.length();
    if (n < degree + 1) return Acad::eInvalidInput;
    // A cubic with 4 points needs 4 + 3 + 1 = 8 knots.
    if (knots.length() != n + degree + 1) return Acad::eInvalidInput;
    for (const AcGePoint3d& p : points)
        if (!cad::db::IsFinite(p)) return Acad::eInvalidInput;
    for (int i = 0; i < knots.length(); ++i) {
        if (!std::isfinite(knots[i])) return Acad::eInvalidInput;
        if (i > 0 && knots[i] < knots[i - 1]) return Acad::eInvalidInput;
    }
    // These two knots bound the curve's parameter range, which must not be empty. For a cubic with
    // 4 points and knots 0,0,0,0,1,1,1,1 they are knots[3] = 0 and knots[4] = 1. Equal neighbours
    // are fine elsewhere.
    if (!(knots[degree] < knots[n])) return Acad::eInvalidInput;
    if (rational) {
        if (weights.length() != n) return Acad::eInvalidInput;
        for (const double w : weights)
            if (!std::isfinite(w) || w <= 0) return Acad::eInvalidInput;
    }
    return Acad::eOk;
}

// A linear shape is also marked planar. The normal has a meaning only when planar is set.
struct Shape {
    bool planar = false;
    bool linear = false;
    AcGeVector3d normal{0, 0, 1};
};

// A normal pointing up where it can: +Z side, else +Y, else +X.
AcGeVector3d Upward(AcGeVector3d n) {
    // Makes the normal independent of the direction the points run in: (0, -1, 0) becomes (0, 1,
    // 0).
    const bool flip = n.z < 0 || (n.z == 0 && (n.y < 0 || (n.y == 0 && n.x < 0)));
    return flip ? -n : n;
}

// Whether the control points lie in a plane or on a line, within a tolerance
// relative to their extent, and the plane's normal. A line gets the normal
// closest to world Z that is perpendicular to it.
Shape ClassifyControlPoints(const AcGePoint3dArray& points) {
    // Needs at least one point, which CheckNurbs() ensures for stored data.
    Shape shape;
    const AcGePoint3d& origin = points[0];
    double extent = 0;
    AcGeVector3d along;
    for (const AcGePoint3d& p : points) {
        const AcGeVector3d d = p - origin;
        // The point farthest from the first gives the longest, and so the most accurate, base
        // direction.
        if (d.length() > extent) {
            extent = d.length();
            along = d;
        }
    }
    // An extent of 1000 allows 1e-7; extents below 1 all use 1e-10.
    const double tol = 1e-10 * std::max(extent, 1.0);
    // All points coincide. Leaving here keeps the default normal and avoids dividing by an extent
    // of zero.
    if (extent <= tol) {
        shape.planar = shape.linear = true;
        return shape;
    }
    const AcGeVector3d u = along * (1.0 / extent);
    double offLine = 0;
    AcGeVector3d across;
    for (const AcGePoint3d& p : points) {
        // As u has unit length, the length of this product is the point's distance from the line.
        // The largest one also gives the steadiest plane normal.
        const AcGeVector3d c = u.crossProduct(p - origin);
        if (c.length() > offLine) {
            offLine = c.length();
            across = c;
        }
    }
    if (offLine <= tol) {
        shape.planar = shape.linear = true;
        // World Z less its part along the line. For u = (0.6, 0, 0.8) this is (-0.48, 0, 0.36),
        // which becomes (-0.8, 0, 0.6).
        AcGeVector3d n = AcGeVector3d::kZAxis - u * u.z;
        // A line along Z leaves nothing to normalize, so world X is used instead.
        if (n.length() < 1e-9) n = AcGeVector3d::kXAxis - u * u.x;
        shape.normal = Upward(n.normal());
        return shape;
    }
    const AcGeVector3d n = across * (1.0 / offLine);
    // The normal has unit length, so the dot product is the distance from the plane. One point too
    // far off makes the spline neither planar nor linear.
    for (const AcGePoint3d& p : points)
        if (std::fabs((p - origin).dotProduct(n)) > tol) return shape;
    shape.planar = true;
    shape.normal = Upward(n);
    return shape;
}

}  // namespace

AcDbSpline::AcDbSpline() { cad::db::Note("new", "AcDbSpline"); }

Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                           const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                           const AcGeDoubleArray& weights, double controlPtTol, double knotTol) {
    // The status is carried along instead of returned early, so that a refused call is recorded
    // too. Data is stored only when every check has passed.
    Acad::ErrorStatus es = checkWriteEnabled();
    if (es == Acad::eOk) es = CheckNurbs(degree, rational, controlPoints, knots, weights);
    if (es == Acad::eOk && (!std::isfinite(controlPtTol) || controlPtTol < 0 || !std::isfinite(knotTol) || knotTol < 0))
        es = Acad::eInvalidInput;
    if (es == Acad::eOk) {
        m_null = false;
        m_degree = degree;
        m_rational = rational;
        m_closed = closed;
        m_periodic = periodic;
        m_controlPoints = controlPoints;
        m_knots = knots;
        m_weights = weights;
        m_controlPtTol = controlPtTol;
        m_knotTol = knotTol;
    }
    if (cad::db::Recording()) cad::db::Note("setNurbsData " + std::to_string(static_cast<int>(es)));
    return es;
}

// Flags: 1 closed, 2 periodic, 4 rational, 8 planar, 16 linear (with 8). The
// normal is written for a planar spline only, weights for a rational one only.
void AcDbSpline::dxfOutFields(cad::dxf::TagWriter& out) const {
    out.writeString(100, "AcDbSpline");
    // Without accepted data there are no control points to classify, so only the class marker is
    // written.
    if (m_null) return;
    const Shape shape = ClassifyControlPoints(m_controlPoints);
    // A closed, rational, planar spline writes 1 + 4 + 8 = 13; an open straight one writes 8 + 16
    // = 24.
    int flags = 0;
    if (m_closed) flags |= 1;
    if (m_periodic) flags |= 2;
    if (m_rational) flags |= 4;
    if (shape.planar) flags |= 8;
    if (shape.linear) flags |= 16;
    if (shape.planar) out.writeVector(210, shape.normal);
    out.writeInt(70, flags);
    out.writeInt(71, m_degree);
    out.writeInt(72, m_knots.length());
    out.writeInt(73, m_controlPoints.length());
    out.writeInt(74, 0);
    // setNurbsData() accepts a tolerance of zero, and here it stands for the default.
    out.writeDouble(42, m_knotTol > 0 ? m_knotTol : kDefaultTolerance);
    out.writeDouble(43, m_controlPtTol > 0 ? m_controlPtTol : kDefaultTolerance);
    for (const double k : m_knots) out.writeDouble(40, k);
    if (m_rational)
        for (const double w : m_weights) out.writeDouble(41, w);
    for (const AcGePoint3d& p : m_controlPoints) out.writePoint(10, p);
}
