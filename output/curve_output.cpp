#include "curve_output.h"

#include <cmath>

#include "TLVCurve.h"
#include "geometry_convert.h"
#include "line_output.h"
#include "placement.h"

int CreateCurves(const ON_ClassArray<ON_NurbsCurve>& curves, const CString& layerName, const AcCmColor& color) {
    for (int i = 0; i < curves.Count(); ++i) CreateCurveEntity(&curves[i], layerName, color);
    return 1;
}

int CreateCurveEntity(const ON_Curve* curve, const CString& layerName, const AcCmColor& color) {
    ON_Line line;
    ON_Circle circle;
    ON_Arc arc;
    ON_Polyline polyline;
    if (TLVCurve::IsLine(curve, line) == 1) return CreateLine(line, layerName, color);
    if (TLVCurve::IsCircle(curve, circle) == 1) return CreateCircle(circle, layerName, color);
    if (TLVCurve::IsArc(curve, arc) == 1) return CreateArc(arc, layerName, color);
    if (TLVCurve::IsPolyline(curve, polyline) == 1) return CreatePolyline(polyline, layerName, color);

    const auto* nurbs = dynamic_cast<const ON_NurbsCurve*>(curve);
    if (!nurbs) return 0;
    auto* spline = new AcDbSpline();
    if (SetSplineFromCurve(*nurbs, spline)) PlaceEntity(spline, layerName, color, nullptr);
    // A refused spline is in no database, so closing it frees it.
    spline->close();
    return 1;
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
    const AcGeVector3d reference = (std::fabs(normal.x) < kArbitraryAxisLimit && std::fabs(normal.y) < kArbitraryAxisLimit)
                                       ? AcGeVector3d::kYAxis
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
    entity->setNurbsData(curve.Degree(), curve.IsRational(), curve.IsClosed(), curve.IsPeriodic(), controlPoints,
                         knots, weights, 0.0, 0.0);
    return entity->isNull() ? 0 : 1;
}
