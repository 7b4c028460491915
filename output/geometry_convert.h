#pragma once
// Copies between the geometry library's points and the host's, one for one;
// single-precision mesh vertices are widened to double.
#include "cad/ge.h"
#include "opennurbs.h"

inline AcGePoint3d ToAcGe(const ON_3dPoint& p) { return AcGePoint3d(p.x, p.y, p.z); }
inline AcGePoint3d ToAcGe(const ON_3fPoint& p) { return AcGePoint3d(p.x, p.y, p.z); }
inline AcGeVector3d ToAcGeVector(const ON_3dVector& v) { return AcGeVector3d(v.x, v.y, v.z); }

// The vertex locations of a mesh as the host's points: its double-precision
// vertices where it has them, else its single-precision ones widened. Made
// once per mesh, so that a loop over the vertices asks which only once.
class MeshVertexLocations {
public:
    explicit MeshVertexLocations(const ON_Mesh& mesh)
        : m_doubles(mesh.HasDoublePrecisionVertices() ? mesh.m_dV.Array() : nullptr),
          m_floats(m_doubles != nullptr || mesh.m_V.Count() == 0 ? nullptr : mesh.m_V.Array()) {}

    AcGePoint3d operator[](int i) const { return m_doubles != nullptr ? ToAcGe(m_doubles[i]) : ToAcGe(m_floats[i]); }

private:
    const ON_3dPoint* m_doubles;
    const ON_3fPoint* m_floats;
};
