/*
 * Draws points from single locations, arrays or the vertices of a mesh. All routes end in the
 * single-point routine, which places and closes one entity. The overloads without colours pass an
 * empty set, so each point takes the given colour.
 */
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
    return CreatePoints(points, layerName, color, VertexColours());
}

int CreatePoints(const ON_3dPointArray& points, const CString& layerName, const AcCmColor& color,
                 const VertexColours& colours) {
    for (int i = 0; i < points.Count(); ++i) {
        // A missing point of a scan with holes has no place to be drawn.
        if (points[i] == ON_3dPoint::UnsetPoint) continue;
        // The colour index is the array index, not a count of points drawn. If element 1 is unset,
        // element 2 still takes bytes 6 to 8.
        CreatePoint(points[i], layerName, colours.Of(size_t(i), color));
    }
    return 1;
}

int CreateMeshVertexPoints(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color) {
    return CreateMeshVertexPoints(mesh, layerName, color, VertexColours());
}

int CreateMeshVertexPoints(ON_Mesh& mesh, const CString& layerName, const AcCmColor& color,
                           const VertexColours& vertexColours) {
    // Going through the topology avoids stacked points: a cube with 24 vertices, four to a side,
    // gives 8 points.
    const ON_MeshTopology& topology = mesh.Topology();
    for (int i = 0; i < topology.m_topv.Count(); ++i) {
        const ON_MeshTopologyVertex& vertex = topology.m_topv[i];
        // A topology vertex with no mesh vertex has no first entry to read a location from.
        if (vertex.m_v_count < 1) continue;
        // Position and colour use the same mesh vertex. Others at that location may have different
        // colours, which are ignored.
        CreatePoint(mesh.Vertex(vertex.m_vi[0]), layerName, vertexColours.Of(size_t(vertex.m_vi[0]), color));
    }
    return 1;
}
