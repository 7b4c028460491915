#pragma once
// Points: single points, point arrays and the vertex locations of a mesh.
// Each routine places its entities in model space and answers 1.
#include "cad/cmcolor.h"
#include "cad/cstring.h"
#include "entity_colours.h"
#include "opennurbs.h"

int CreatePoint(const ON_3dPoint& point, const CString& layerName, const AcCmColor& color);

// One point per element, in array order; an element that is
// ON_3dPoint::UnsetPoint (a missing point of a scan) gives none. POINTS is
// not changed.
int CreatePoints(const ON_3dPointArray& points, const CString& layerName, const AcCmColor& color);
// As above, point i in colour i of COLOURS.
int CreatePoints(const ON_3dPointArray& points, const CString& layerName, const AcCmColor& color,
                 const VertexColours& colours);

// One point per topology vertex (mesh vertices at one location give one
// point), at the location of the first mesh vertex it stands for. The mesh
// keeps the topology it builds.
int CreateMeshVertexPoints(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color);
// As above, each point in the colour of the mesh vertex it stands at.
int CreateMeshVertexPoints(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color,
                           const VertexColours& vertexColours);
