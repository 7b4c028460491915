#pragma once
// Meshes as one subdivision mesh, as 3D faces or as edge lines. Each routine
// places its entities in model space and answers 1. Faces with an index
// outside the mesh's vertices are skipped.
#include "cad/cmcolor.h"
#include "cad/cstring.h"
#include "cad/dbents.h"
#include "entity_colours.h"
#include "opennurbs.h"

// The import's entry for a mesh. SHOWLIMITWARNING is accepted and not used:
// no size limit applies to a subdivision mesh.
int CreateMeshEntity(ON_Mesh& mesh, int showLimitWarning, const CString& layerName, const AcCmColor& color);

// One AcDbSubDMesh holding the mesh's vertices and faces, placed.
int CreateSubDMesh(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color);

// Gives ENTITY the mesh's vertex list (every vertex, in order) and face list
// (3, a, b, c for a triangle; 4, a, b, c, d for a quad), subdivision level 0.
int FillSubDMesh(ON_Mesh& mesh, AcDbSubDMesh* entity);

// One AcDbFace per face; a triangle's fourth corner lies on its third.
int Create3dFaces(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color);
// As above, each face in the mean colour of its corners (a triangle's three)
// as VERTEXCOLOURS gives them per vertex.
int Create3dFaces(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color, const VertexColours& vertexColours);

// One AcDbLine per topology edge, each shared edge once.
int CreateMeshEdgeLines(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color);
// As above, each line in the mean colour of its ends (each end the colour of
// the first mesh vertex at it).
int CreateMeshEdgeLines(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color,
                        const VertexColours& vertexColours);
