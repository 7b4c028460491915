#pragma once
// Curves: each NURBS curve written as the simplest entity that fits it, a
// line, circle, arc or 3D polyline, else a spline.
#include "cad/cmcolor.h"
#include "cad/cstring.h"
#include "cad/dbents.h"
#include "opennurbs.h"

// One entity per curve, in array order; answers 1.
int CreateCurves(const ON_ClassArray<ON_NurbsCurve>& curves, const CString& layerName, const AcCmColor& color);

// Asks the classifier whether CURVE is a line, a circle, an arc or a
// polyline, in that order, and writes the first that fits; a curve that is
// none of these becomes a spline. A spline the host refuses is freed, not
// placed. Answers the result of the routine that wrote the entity.
int CreateCurveEntity(const ON_Curve* curve, const CString& layerName, const AcCmColor& color);

int CreateCircle(const ON_Circle& circle, const CString& layerName, const AcCmColor& color);
// An AcDbArc, or an AcDbCircle when the arc sweeps a full turn.
int CreateArc(const ON_Arc& arc, const CString& layerName, const AcCmColor& color);

// Centre, radius and normal.
int SetCircleGeometry(const ON_Circle& circle, AcDbCircle* entity);
// Centre, normal, radius, and the start and end angles measured from the X
// axis of the arc's own coordinate system (arbitrary-axis rule); the end
// angle is start plus sweep, not reduced.
int SetArcGeometry(const ON_Arc& arc, AcDbArc* entity);
// The curve's NURBS data (end knots repeated once more, one weight per
// control point). 1 when the spline holds data afterwards, 0 when the host
// refused it.
int SetSplineFromCurve(const ON_NurbsCurve& curve, AcDbSpline* entity);
