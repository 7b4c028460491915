#pragma once
// Lines and 3D polylines. Each routine places its entities in model space and
// answers 1; the input geometry is never changed.
#include "cad/cmcolor.h"
#include "cad/cstring.h"
#include "cad/dbents.h"
#include "entity_colours.h"
#include "opennurbs.h"

// One AcDbLine per element, in array order.
int CreateLines(const ON_ClassArray<ON_Line>& lines, const CString& layerName, const AcCmColor& color);
// As above, line i in colour i of COLOURS.
int CreateLines(const ON_ClassArray<ON_Line>& lines, const CString& layerName, const AcCmColor& color,
                const VertexColours& colours);
// One AcDbLine from the line's from to its to, placed.
int CreateLine(const ON_Line& line, const CString& layerName, const AcCmColor& color);

// One AcDb3dPolyline per element, in array order.
int CreatePolylines(const ON_ClassArray<ON_Polyline>& polylines, const CString& layerName, const AcCmColor& color);
// One AcDb3dPolyline through the points, placed.
int CreatePolyline(const ON_Polyline& points, const CString& layerName, const AcCmColor& color);

// Appends one vertex per point to POLYLINE (not placed). A closed polyline
// (IsClosed with tolerance 0) leaves out its repeated last point and makes
// the polyline closed.
int AppendPolylineVertices(const ON_Polyline& points, AcDb3dPolyline* polyline);
