#include "point_output.h"

#include "cad/dbents.h"
#include "geometry_convert.h"
#include "placement.h"

int CreatePoint(const ON_3dPoint& point, const CString& layerName, const AcCmColor& color) {
    auto* entity = new AcDbPoint(ToAcGe(point));
    PlaceEntity(entity, layerName, color, nullptr);
    entity->close();
    return 1;
}

int CreatePoints(const ON_3dPointArray& points, const CString& layerName, const AcCmColor& color) {
    for (int i = 0; i < points.Count(); ++i) {
        // A missing point of a scan with holes has no place to be drawn.
        if (points[i] == ON_3dPoint::UnsetPoint) continue;
        CreatePoint(points[i], layerName, color);
    }
    return 1;
}

int CreateMeshVertexPoints(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color) {
    const ON_MeshTopology& topology = mesh.Topology();
    for (int i = 0; i < topology.m_topv.Count(); ++i) {
        const ON_MeshTopologyVertex& vertex = topology.m_topv[i];
        if (vertex.m_v_count < 1) continue;
        CreatePoint(mesh.Vertex(vertex.m_vi[0]), layerName, color);
    }
    return 1;
}
