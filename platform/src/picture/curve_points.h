#pragma once
// The curves of a drawing as runs of points close enough that straight
// chords between them look like the curve at the picture's scale, and the
// points that bound each entity for the view's extents.
#include <vector>

#include "cad/ge.h"
#include "picture/entity_kind.h"

class AcDbEntity;

namespace cad::picture {

class ViewExtents;

// Adds to EXTENTS the points that bound ENTITY of KIND: vertices, corners,
// points on circles and arcs, a spline's control points (its curve lies in
// their hull).
void AddToExtents(const AcDbEntity& entity, Kind kind, ViewExtents& extents);

// For a line, 3D polyline, circle, arc or spline of KIND: POINTS along it, about
// STEP pixels apart at SCALE pixels per drawing unit (the first point
// repeated at the end of a closed one), and true. False, with POINTS empty,
// for any other entity.
bool CurvePoints(const AcDbEntity& entity, Kind kind, double scale, double step, std::vector<AcGePoint3d>& points);

}  // namespace cad::picture
