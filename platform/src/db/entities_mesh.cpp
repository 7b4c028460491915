// Subdivision meshes.
#include <string>

#include "cad/dbents.h"
#include "cad/dxf_tagwriter.h"
#include "db/db_events.h"
#include "db/entity_checks.h"

namespace {

// Counts the faces of FACES when every group is a count of at least 3 followed
// by that many indices below VERTEXCOUNT; -1 otherwise.
int CountFaces(const AcArray<Adesk::Int32>& faces, int vertexCount) {
    const Adesk::Int32* f = faces.asArrayPtr();
    const int n = faces.length();
    int count = 0;
    for (int i = 0; i < n;) {
        const Adesk::Int32 size = f[i];
        if (size < 3 || size > n - i - 1) return -1;
        for (int j = i + 1; j <= i + size; ++j)
            if (f[j] < 0 || f[j] >= vertexCount) return -1;
        i += size + 1;
        ++count;
    }
    return count;
}

Acad::ErrorStatus CheckMesh(const AcGePoint3dArray& vertices, const AcArray<Adesk::Int32>& faces, int level,
                            int& faceCount) {
    if (level < 0 || level > 4) return Acad::eInvalidInput;
    if (vertices.isEmpty()) return Acad::eInvalidInput;
    for (const AcGePoint3d& p : vertices)
        if (!cad::db::IsFinite(p)) return Acad::eInvalidInput;
    faceCount = CountFaces(faces, vertices.length());
    return faceCount > 0 ? Acad::eOk : Acad::eInvalidInput;
}

}  // namespace

AcDbSubDMesh::AcDbSubDMesh() { cad::db::Note("new", "AcDbSubDMesh"); }

Acad::ErrorStatus AcDbSubDMesh::setSubDMesh(const AcGePoint3dArray& vertexArray, const AcArray<Adesk::Int32>& faceArray,
                                            int subDLevel) {
    Acad::ErrorStatus es = checkWriteEnabled();
    int faceCount = 0;
    if (es == Acad::eOk) es = CheckMesh(vertexArray, faceArray, subDLevel, faceCount);
    if (es == Acad::eOk) {
        m_vertices = vertexArray;
        m_faces = faceArray;
        m_faceCount = faceCount;
        m_level = subDLevel;
    }
    if (cad::db::Recording()) cad::db::Note("setSubDMesh " + std::to_string(static_cast<int>(es)));
    return es;
}

Acad::ErrorStatus AcDbSubDMesh::numOfVertices(int& count) const {
    count = m_vertices.length();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSubDMesh::numOfFaces(int& count) const {
    count = m_faceCount;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSubDMesh::subdLevel(int& level) const {
    level = m_level;
    return Acad::eOk;
}

// The level-0 mesh as AutoCAD writes it: version 2, no blend crease, no
// subdivision data, the vertex and face lists, no edges, no creases and no
// overridden sub-entity properties. The smoothing level is not part of it.
void AcDbSubDMesh::dxfOutFields(cad::dxf::TagWriter& out) const {
    out.writeString(100, "AcDbSubDMesh");
    out.writeInt(71, 2);
    out.writeInt(72, 0);
    out.writeInt(91, 0);
    out.writeInt(92, m_vertices.length());
    out.writePoints(10, m_vertices.asArrayPtr(), static_cast<size_t>(m_vertices.length()));
    out.writeInt(93, m_faces.length());
    out.writeInts(90, m_faces.asArrayPtr(), static_cast<size_t>(m_faces.length()));
    out.writeInt(94, 0);
    out.writeInt(95, 0);
    out.writeInt(90, 0);
}
