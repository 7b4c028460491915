#include "curve_output.h"

#include <cmath>
#include <vector>

#include "TLVCurve.h"
#include "fit_threads.h"
#include "geometry_convert.h"
#include "line_output.h"
#include "placement.h"

namespace {

// Below this many control points in all, classifying curves is not worth a
// thread.
constexpr long long kParallelControlPoints = 20000;

// What the classifier found a curve to be.
struct CurveShape {
    enum Kind { kLine, kCircle, kArc, kPolyline, kSpline } kind = kSpline;
    ON_Line line;
    ON_Circle circle;
    ON_Arc arc;
    ON_Polyline polyline;
};

// Asks the classifier whether CURVE is a line, a circle, an arc or a
// polyline, in that order; else it is a spline. Touches nothing but CURVE,
// so curves may be classified side by side.
CurveShape ClassifyCurve(const ON_Curve* curve) {
    CurveShape shape;
    if (TLVCurve::IsLine(curve, shape.line) == 1) {
        shape.kind = CurveShape::kLine;
    } else if (TLVCurve::IsCircle(curve, shape.circle) == 1) {
        shape.kind = CurveShape::kCircle;
    } else if (TLVCurve::IsArc(curve, shape.arc) == 1) {
        shape.kind = CurveShape::kArc;
    } else if (TLVCurve::IsPolyline(curve, shape.polyline) == 1) {
        shape.kind = CurveShape::kPolyline;
    }
    return shape;
}

// Writes CURVE as the entity SHAPE names.
int CreateShapeEntity(const ON_Curve* curve, const CurveShape& shape, const CString& layerName,
                      const AcCmColor& color) {
    switch (shape.kind) {
        case CurveShape::kLine:
            return CreateLine(shape.line, layerName, color);
        case CurveShape::kCircle:
            return CreateCircle(shape.circle, layerName, color);
        case CurveShape::kArc:
            return CreateArc(shape.arc, layerName, color);
        case CurveShape::kPolyline:
            return CreatePolyline(shape.polyline, layerName, color);
        case CurveShape::kSpline:
            break;
    }
    const auto* nurbs = dynamic_cast<const ON_NurbsCurve*>(curve);
    if (!nurbs) return 0;
    auto* spline = new AcDbSpline();
    if (SetSplineFromCurve(*nurbs, spline)) PlaceEntity(spline, layerName, color, nullptr);
    // A refused spline is in no database, so closing it frees it.
    spline->close();
    return 1;
}

}  // namespace

int CreateCurves(const ON_ClassArray<ON_NurbsCurve>& curves, const CString& layerName, const AcCmColor& color) {
    // The classifier does most of the work, and each curve's answer is its
    // own: find them all on every core, then write the entities in order.
    const int count = curves.Count();
    long long controlPoints = 0;
    for (int i = 0; i < count; ++i) controlPoints += curves[i].CVCount();
    std::vector<CurveShape> shapes(static_cast<std::size_t>(count));
    on_cores::ParallelFor(count, FitThreads(controlPoints >= kParallelControlPoints),
                          [&](int i) { shapes[static_cast<std::size_t>(i)] = ClassifyCurve(&curves[i]); });
    for (int i = 0; i < count; ++i)
        CreateShapeEntity(&curves[i], shapes[static_cast<std::size_t>(i)], layerName, color);
    return 1;
}

int CreateCurveEntity(const ON_Curve* curve, const CString& layerName, const AcCmColor& color) {
    return CreateShapeEntity(curve, ClassifyCurve(curve), layerName, color);
}

int CreateCircle(const ON_Circle& circle, const CString& layerName, const AcCmColor& color) {
    auto* entity = new AcDbCircle();
    SetCircleGeometry(circle, entity);
    PlaceEntity(entity, layerName, color, nullptr);
    entity->close();
    return 1;
}

int CreateArc(const ON_Arc& arc, const CString& layerName, const AcCmColor& color) {
    if (arc.IsCircle()) return CreateCircle(ON_Circle(arc.plane, arc.radius), layerName, color);
    auto* entity = new AcDbArc();
    SetArcGeometry(arc, entity);
    PlaceEntity(entity, layerName, color, nullptr);
    entity->close();
    return 1;
}

int SetCircleGeometry(const ON_Circle& circle, AcDbCircle* entity) {
    entity->setCenter(ToAcGe(circle.Center()));
    entity->setRadius(circle.Radius());
    entity->setNormal(ToAcGeVector(circle.plane.zaxis));
    return 1;
}

namespace {
// Below this size of both x and y, a normal is taken as near the world Z axis
// and the arbitrary-axis rule measures from the world Y axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;
}  // namespace

int SetArcGeometry(const ON_Arc& arc, AcDbArc* entity) {
    const AcGePoint3d center = ToAcGe(arc.Center());
    AcGeVector3d direction = ToAcGe(arc.StartPoint()) - center;
    direction.normalize(AcGeContext::gTol);
    AcGeVector3d normal = ToAcGeVector(arc.plane.zaxis);
    normal.normalize(AcGeContext::gTol);
    const AcGeVector3d reference =
        (std::fabs(normal.x) < kArbitraryAxisLimit && std::fabs(normal.y) < kArbitraryAxisLimit) ? AcGeVector3d::kYAxis
                                                                                                 : AcGeVector3d::kZAxis;
    AcGeVector3d xAxis = reference.crossProduct(normal);
    xAxis.normalize(AcGeContext::gTol);
    const double startAngle = xAxis.angleTo(direction, normal);
    const double endAngle = startAngle + arc.AngleRadians();

    entity->setCenter(center);
    entity->setNormal(normal);
    entity->setRadius(arc.Radius());
    entity->setStartAngle(startAngle);
    entity->setEndAngle(endAngle);
    return 1;
}

int SetSplineFromCurve(const ON_NurbsCurve& curve, AcDbSpline* entity) {
    AcGePoint3dArray controlPoints;
    AcGeDoubleArray knots;
    AcGeDoubleArray weights;
    controlPoints.setPhysicalLength(curve.CVCount());
    weights.setPhysicalLength(curve.CVCount());
    knots.setPhysicalLength(curve.KnotCount() + 2);
    for (int i = 0; i < curve.CVCount(); ++i) {
        ON_3dPoint cv;
        curve.GetCV(i, cv);
        controlPoints.append(ToAcGe(cv));
        weights.append(curve.Weight(i));
    }
    const int knotCount = curve.KnotCount();
    if (knotCount > 0) {
        knots.append(curve.Knot(0));
        for (int i = 0; i < knotCount; ++i) knots.append(curve.Knot(i));
        knots.append(curve.Knot(knotCount - 1));
    }
    entity->setNurbsData(curve.Degree(), curve.IsRational(), curve.IsClosed(), curve.IsPeriodic(), controlPoints, knots,
                         weights, 0.0, 0.0);
    return entity->isNull() ? 0 : 1;
}
