/*
 * Writes a mesh in one of three forms: a single subdivision mesh, separate 3D faces, or edge
 * lines. The first two walk the face list and share one index check, while the edge lines come
 * from the mesh's topology. Vertex positions are read through one location object per call, and
 * colours are averaged from the vertices a face or line touches.
 */
#include "mesh_output.h"

#include "geometry_convert.h"
#include "placement.h"

namespace {

bool FaceInsideMesh(const ON_MeshFace& face, int vertexCount) {
    // All four slots are tested even for a triangle, whose fourth index repeats the third. A face
    // that passes can index the vertex list without further checks.
    for (int k = 0; k < 4; ++k)
        if (face.vi[k] < 0 || face.vi[k] >= vertexCount) return false;
    return true;
}

}  // namespace

int CreateMeshEntity(ON_Mesh& mesh, int /*showLimitWarning*/, const CString& layerName, const AcCmColor& color) {
    return CreateSubDMesh(mesh, layerName, color);
}

int CreateSubDMesh(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color) {
    auto* entity = new AcDbSubDMesh();
    FillSubDMesh(mesh, entity);
    PlaceEntity(entity, layerName, color, nullptr);
    entity->close();
    return 1;
}

int FillSubDMesh(ON_Mesh& mesh, AcDbSubDMesh* entity) {
    const int vertexCount = mesh.m_V.Count();
    const MeshVertexLocations locations(mesh);
    AcGePoint3dArray vertices;
    // Every vertex is copied, used or not, so the face indices below stay valid without
    // renumbering.
    for (int i = 0; i < vertexCount; ++i) vertices.append(locations[i]);

    AcArray<Adesk::Int32> faces;
    for (int f = 0; f < mesh.m_F.Count(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        if (!FaceInsideMesh(face, vertexCount)) continue;
        // A triangle is stored with its last two indices equal: 0, 1, 2, 2 is written as 3, 0, 1,
        // 2, while 0, 1, 2, 3 is written as 4, 0, 1, 2, 3. The leading count tells the host how
        // many indices follow.
        if (face.vi[2] == face.vi[3]) {
            faces.append(3);
            faces.append(face.vi[0]);
            faces.append(face.vi[1]);
            faces.append(face.vi[2]);
        } else {
            faces.append(4);
            faces.append(face.vi[0]);
            faces.append(face.vi[1]);
            faces.append(face.vi[2]);
            faces.append(face.vi[3]);
        }
    }
    entity->setSubDMesh(vertices, faces, 0);
    return 1;
}

int Create3dFaces(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color) {
    // With no vertex colours, the mean falls back to the given colour for each face.
    return Create3dFaces(mesh, layerName, color, VertexColours());
}

int Create3dFaces(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color, const VertexColours& vertexColours) {
    const int vertexCount = mesh.m_V.Count();
    const MeshVertexLocations locations(mesh);
    for (int f = 0; f < mesh.m_F.Count(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        if (!FaceInsideMesh(face, vertexCount)) continue;
        auto* entity = new AcDbFace();
        for (Adesk::UInt16 k = 0; k < 4; ++k) entity->setVertexAt(k, locations[face.vi[k]]);
        // Only distinct corners may enter the mean. Red values 0, 0 and 90 average to 30 over
        // three corners, but counting the repeated third corner again would give 45.
        const int corners = face.vi[2] == face.vi[3] ? 3 : 4;
        PlaceEntity(entity, layerName, vertexColours.MeanOf(face.vi, corners, color), nullptr);
        entity->close();
    }
    return 1;
}

int CreateMeshEdgeLines(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color) {
    return CreateMeshEdgeLines(mesh, layerName, color, VertexColours());
}

int CreateMeshEdgeLines(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color,
                        const VertexColours& vertexColours) {
    // The topology belongs to the mesh, which builds it on demand, so the reference is good only
    // while the mesh lives unchanged.
    const ON_MeshTopology& topology = mesh.Topology();
    if (topology.m_tope.Count() == 0) return 1;
    const MeshVertexLocations locations(mesh);
    for (int e = 0; e < topology.m_tope.Count(); ++e) {
        const ON_MeshTopologyEdge& edge = topology.m_tope[e];
        // An edge names topology vertices, not mesh vertices. Each of those lists the mesh
        // vertices that share its location, and the first one supplies both position and colour.
        const ON_MeshTopologyVertex& from = topology.m_topv[edge.m_topvi[0]];
        const ON_MeshTopologyVertex& to = topology.m_topv[edge.m_topvi[1]];
        auto* line = new AcDbLine(locations[from.m_vi[0]], locations[to.m_vi[0]]);
        const int ends[2] = {from.m_vi[0], to.m_vi[0]};
        PlaceEntity(line, layerName, vertexColours.MeanOf(ends, 2, color), nullptr);
        line->close();
    }
    return 1;
}
