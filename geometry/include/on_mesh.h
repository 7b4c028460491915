// ON_Mesh: a polygon mesh of vertices and faces of three or four corners.
//
// As in openNURBS, the vertices are single-precision (m_V) and, where the
// mesh was made from doubles, also double-precision (m_dV): the doubles are
// the true locations and the floats their narrowed copy for callers that
// read floats. Code that turns a vertex into a coordinate reads Vertex(i),
// which gives the double when there is one.
#pragma once

#include <memory>

#include "on_array.h"
#include "on_mesh_topology.h"
#include "on_mesh_vertices.h"
#include "on_point_array.h"

// Four indices into the mesh's vertices; a triangle repeats its third index
// as the fourth.
struct ON_MeshFace {
    int vi[4] = {0, 0, 0, 0};

    bool IsTriangle() const { return vi[2] == vi[3]; }
    bool IsQuad() const { return vi[2] != vi[3]; }
    // True when every index lies in [0, vertex_count) and the face has at
    // least three distinct corners.
    bool IsValid(int vertex_count) const;
};

class ON_Mesh {
public:
    // Double-precision vertices: empty, or one per vertex. Declared before
    // m_V, which refers to it.
    ON_3dPointArray m_dV;
    // Single-precision vertices; filled from m_dV on first use when only the
    // doubles were written (see ON_MeshFloatVertices).
    ON_MeshFloatVertices m_V{&m_dV};
    ON_SimpleArray<ON_MeshFace> m_F;

    ON_Mesh() = default;
    // Reserves room for the faces and vertices; normals and texture
    // coordinates are not kept by this mesh, the flags are accepted and ignored.
    ON_Mesh(int initial_face_array_capacity, int initial_vertex_array_capacity, bool has_vertex_normals = false,
            bool has_texture_coordinates = false);
    // Copies vertices and faces; the copy builds its own topology on request.
    ON_Mesh(const ON_Mesh& src);
    ON_Mesh(ON_Mesh&& src) noexcept;
    ON_Mesh& operator=(const ON_Mesh& src);
    ON_Mesh& operator=(ON_Mesh&& src) noexcept;
    virtual ~ON_Mesh();

    int VertexCount() const { return m_V.Count(); }
    // True when m_dV holds one double-precision location per vertex.
    bool HasDoublePrecisionVertices() const { return m_dV.Count() > 0 && m_dV.Count() == m_V.Count(); }
    // Location of vertex i: the double when the mesh has double-precision
    // vertices, else the float widened.
    ON_3dPoint Vertex(int vertex_index) const {
        return HasDoublePrecisionVertices() ? m_dV[vertex_index] : ON_3dPoint(m_V[vertex_index]);
    }
    // Sets the floats to the doubles narrowed (after m_dV was changed).
    void UpdateSinglePrecisionVertices();
    // Sets the doubles to the floats widened (after m_V was changed).
    void UpdateDoublePrecisionVertices();
    void DestroyDoublePrecisionVertices();
    int FaceCount() const { return m_F.Count(); }
    int TriangleCount() const;
    int QuadCount() const;

    // Sets vertex i; i == VertexCount() appends. False for any other i. A
    // double point is kept as a double-precision vertex when the mesh has
    // double-precision vertices or no vertices yet (and narrowed into m_V as
    // well once m_V is filled); a float point drops the double-precision
    // vertices, which no longer match.
    bool SetVertex(int vertex_index, const ON_3dPoint& point);
    bool SetVertex(int vertex_index, const ON_3fPoint& point);
    // Sets face i; i == FaceCount() appends. False for any other i. The
    // indices are stored as given, without a range check.
    bool SetTriangle(int face_index, int a, int b, int c);
    bool SetQuad(int face_index, int a, int b, int c, int d);

    // True when there is at least one vertex and one face and every face
    // is valid for the vertex count.
    bool IsValid() const;

    // The topology, built on the first request and kept until
    // DestroyTopology(), Destroy() or assignment. Changing m_V or m_F after
    // the topology was built needs a DestroyTopology() first. Not safe to
    // call from two threads at once on the same mesh.
    const ON_MeshTopology& Topology() const;
    bool HasTopology() const { return m_top != nullptr; }
    void DestroyTopology();
    // Frees vertices, faces and topology.
    void Destroy();

private:
    mutable std::unique_ptr<ON_MeshTopology> m_top;
};
