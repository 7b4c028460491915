// ON_MeshTopology: how the faces of an ON_Mesh connect.
//
// Topology vertices: mesh vertices at exactly the same location (their
// double-precision location when the mesh has one) form one topology vertex. They are numbered in order of their lowest
// mesh vertex index, so m_topv[t].m_vi[0] is that lowest index and the others follow in increasing order. Every mesh
// vertex belongs to one topology vertex (m_topv_map), also when no face uses it.
//
// Topology edges: one per pair of distinct topology vertices that some face
// joins with a side, however many faces share it. Edges are numbered in
// order of first use, walking the faces in order and each face's sides in
// order (vi[0]-vi[1], vi[1]-vi[2], vi[2]-vi[3] and vi[3]-vi[0] for a quad,
// vi[2]-vi[0] for the last side of a triangle), and m_topvi runs in the
// direction of that first use. A side whose ends are one topology vertex is
// not an edge.
//
// Faces with an index outside the mesh's vertex array are skipped: they get
// no edges, and their m_topf entries hold -1.
//
// The m_vi, m_topei and m_topfi pointers point into storage owned by the
// topology; they stay valid until the topology is destroyed or rebuilt.
#pragma once

#include <vector>

#include "on_array.h"

class ON_Mesh;

struct ON_MeshTopologyVertex {
    // Topology edges that end at this vertex, in increasing order.
    int m_tope_count = 0;
    const int* m_topei = nullptr;
    // Mesh vertices that this topology vertex stands for, in increasing order.
    int m_v_count = 0;
    const int* m_vi = nullptr;
};

struct ON_MeshTopologyEdge {
    // Start and end topology vertex.
    int m_topvi[2] = {-1, -1};
    // Faces that use this edge, in increasing order, each once.
    int m_topf_count = 0;
    const int* m_topfi = nullptr;
};

struct ON_MeshTopologyFace {
    // Topology edge of each side (side k runs from corner k to corner k+1);
    // for a triangle m_topei[3] repeats m_topei[2]. -1 where the side is not
    // an edge or the face is skipped.
    int m_topei[4] = {-1, -1, -1, -1};
    // 1 when the side runs against its edge's direction, else 0.
    char m_reve[4] = {0, 0, 0, 0};

    bool IsTriangle() const { return m_topei[2] == m_topei[3] && m_reve[2] == m_reve[3]; }
    bool IsQuad() const { return !IsTriangle(); }
};

class ON_MeshTopology {
public:
    ON_MeshTopology() = default;
    ON_MeshTopology(const ON_MeshTopology&) = delete;
    ON_MeshTopology& operator=(const ON_MeshTopology&) = delete;
    ON_MeshTopology(ON_MeshTopology&&) noexcept = default;
    ON_MeshTopology& operator=(ON_MeshTopology&&) noexcept = default;

    // The mesh this topology describes.
    const ON_Mesh* m_mesh = nullptr;
    // m_topv_map[i]: the topology vertex of mesh vertex i.
    ON_SimpleArray<int> m_topv_map;
    ON_SimpleArray<ON_MeshTopologyVertex> m_topv;
    ON_SimpleArray<ON_MeshTopologyEdge> m_tope;
    // One entry per mesh face, in mesh face order.
    ON_SimpleArray<ON_MeshTopologyFace> m_topf;

    int TopVertexCount() const { return m_topv.Count(); }
    int TopEdgeCount() const { return m_tope.Count(); }
    int TopFaceCount() const { return m_topf.Count(); }

    // Builds the topology of `mesh` afresh. O(V log V + F) time.
    void Create(const ON_Mesh& mesh);
    void Destroy();

private:
    std::vector<int> m_vertex_vi;     // m_vi lists of all topology vertices
    std::vector<int> m_vertex_topei;  // m_topei lists of all topology vertices
    std::vector<int> m_edge_topfi;    // m_topfi lists of all topology edges
};
