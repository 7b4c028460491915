// ON_Mesh: a polygon mesh of single-precision vertices and faces of three or
// four corners.
#pragma once

#include <memory>

#include "on_array.h"
#include "on_mesh_topology.h"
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
  ON_3fPointArray m_V;
  ON_SimpleArray<ON_MeshFace> m_F;

  ON_Mesh() = default;
  // Reserves room for the faces and vertices; normals and texture
  // coordinates are not kept by this mesh, the flags are accepted and ignored.
  ON_Mesh(int initial_face_array_capacity, int initial_vertex_array_capacity,
          bool has_vertex_normals = false, bool has_texture_coordinates = false);
  // Copies vertices and faces; the copy builds its own topology on request.
  ON_Mesh(const ON_Mesh& src);
  ON_Mesh(ON_Mesh&& src) noexcept;
  ON_Mesh& operator=(const ON_Mesh& src);
  ON_Mesh& operator=(ON_Mesh&& src) noexcept;
  virtual ~ON_Mesh();

  int VertexCount() const { return m_V.Count(); }
  int FaceCount() const { return m_F.Count(); }
  int TriangleCount() const;
  int QuadCount() const;

  // Sets vertex i; i == VertexCount() appends. False for any other i.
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
