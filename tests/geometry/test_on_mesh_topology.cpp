#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "opennurbs.h"

namespace {

// Two triangles sharing the edge (1,0)-(0,1), each with its own copies of
// the shared vertices: six mesh vertices at four locations.
ON_Mesh TwoTrianglesWithOwnVertices() {
    ON_Mesh mesh;
    const ON_3dPoint v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 6; ++i) mesh.SetVertex(i, v[i]);
    mesh.SetTriangle(0, 0, 1, 2);
    mesh.SetTriangle(1, 3, 4, 5);
    return mesh;
}

using Location = std::tuple<double, double, double>;

// Checks the topology against a direct computation with ordered sets.
void ExpectTopologyMatchesBruteForce(const ON_Mesh& mesh) {
    const ON_MeshTopology& top = mesh.Topology();
    const int vcount = mesh.m_V.Count();
    ASSERT_EQ(top.m_topv_map.Count(), vcount);
    ASSERT_EQ(top.m_topf.Count(), mesh.m_F.Count());

    // Vertices: same location <=> same topology vertex.
    std::map<Location, int> lowest;
    for (int i = 0; i < vcount; ++i) {
        const ON_3dPoint p = mesh.Vertex(i);
        lowest.emplace(Location(p.x + 0.0, p.y + 0.0, p.z + 0.0), i);
    }
    EXPECT_EQ(top.m_topv.Count(), static_cast<int>(lowest.size()));
    for (int i = 0; i < vcount; ++i) {
        const ON_3dPoint p = mesh.Vertex(i);
        const int t = top.m_topv_map[i];
        EXPECT_EQ(top.m_topv[t].m_vi[0], lowest[Location(p.x + 0.0, p.y + 0.0, p.z + 0.0)]) << i;
    }
    int listed = 0;
    for (int t = 0; t < top.m_topv.Count(); ++t) {
        const ON_MeshTopologyVertex& v = top.m_topv[t];
        for (int j = 0; j < v.m_v_count; ++j) {
            EXPECT_EQ(top.m_topv_map[v.m_vi[j]], t);
            if (j > 0) {
                EXPECT_LT(v.m_vi[j - 1], v.m_vi[j]);
            }
        }
        if (t > 0) {
            EXPECT_LT(top.m_topv[t - 1].m_vi[0], v.m_vi[0]);
        }
        listed += v.m_v_count;
    }
    EXPECT_EQ(listed, vcount);

    // Edges: unordered pairs of distinct topology vertices joined by a side of
    // a face whose indices are all in range, with the faces that use them.
    std::map<std::pair<int, int>, std::set<int>> edges;
    for (int f = 0; f < mesh.m_F.Count(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        const int sides = face.IsTriangle() ? 3 : 4;
        bool ok = true;
        for (int k = 0; k < sides; ++k) ok = ok && face.vi[k] >= 0 && face.vi[k] < vcount;
        if (!ok) continue;
        for (int k = 0; k < sides; ++k) {
            const int a = top.m_topv_map[face.vi[k]];
            const int b = top.m_topv_map[face.vi[(k + 1) % sides]];
            if (a != b) edges[{std::min(a, b), std::max(a, b)}].insert(f);
        }
    }
    ASSERT_EQ(top.m_tope.Count(), static_cast<int>(edges.size()));
    std::set<std::pair<int, int>> seen;
    for (int e = 0; e < top.m_tope.Count(); ++e) {
        const ON_MeshTopologyEdge& edge = top.m_tope[e];
        const std::pair<int, int> key(std::min(edge.m_topvi[0], edge.m_topvi[1]),
                                      std::max(edge.m_topvi[0], edge.m_topvi[1]));
        ASSERT_TRUE(edges.count(key)) << e;
        EXPECT_TRUE(seen.insert(key).second) << "edge listed twice: " << e;
        const std::vector<int> faces(edge.m_topfi, edge.m_topfi + edge.m_topf_count);
        EXPECT_EQ(faces, std::vector<int>(edges[key].begin(), edges[key].end())) << e;
        // Both ends list the edge.
        for (int end = 0; end < 2; ++end) {
            const ON_MeshTopologyVertex& v = top.m_topv[edge.m_topvi[end]];
            EXPECT_TRUE(std::find(v.m_topei, v.m_topei + v.m_tope_count, e) != v.m_topei + v.m_tope_count);
        }
    }

    // Face sides point at their edges, in the recorded direction.
    for (int f = 0; f < mesh.m_F.Count(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        const ON_MeshTopologyFace& topf = top.m_topf[f];
        const int sides = face.IsTriangle() ? 3 : 4;
        for (int k = 0; k < sides; ++k) {
            const int e = topf.m_topei[k];
            if (e < 0) continue;
            const int a = top.m_topv_map[face.vi[k]];
            const int b = top.m_topv_map[face.vi[(k + 1) % sides]];
            const ON_MeshTopologyEdge& edge = top.m_tope[e];
            EXPECT_EQ(edge.m_topvi[topf.m_reve[k] ? 1 : 0], a) << f << "/" << k;
            EXPECT_EQ(edge.m_topvi[topf.m_reve[k] ? 0 : 1], b) << f << "/" << k;
        }
    }
}

}  // namespace

TEST(OnMeshTopology, MergesVerticesAtOneLocationAndSharesTheEdge) {
    ON_Mesh mesh = TwoTrianglesWithOwnVertices();
    const ON_MeshTopology& top = mesh.Topology();
    ASSERT_EQ(top.m_topv.Count(), 4);
    ASSERT_EQ(top.m_tope.Count(), 5);
    // Topology vertices in order of their lowest mesh vertex.
    EXPECT_EQ(top.m_topv[1].m_v_count, 2);
    EXPECT_EQ(top.m_topv[1].m_vi[0], 1);
    EXPECT_EQ(top.m_topv[1].m_vi[1], 3);
    EXPECT_EQ(top.m_topv[3].m_vi[0], 4);
    // Edges in order of first use, oriented as first used.
    EXPECT_EQ(top.m_tope[0].m_topvi[0], 0);
    EXPECT_EQ(top.m_tope[0].m_topvi[1], 1);
    EXPECT_EQ(top.m_tope[1].m_topvi[0], 1);
    EXPECT_EQ(top.m_tope[1].m_topvi[1], 2);
    EXPECT_EQ(top.m_tope[1].m_topf_count, 2);
    ExpectTopologyMatchesBruteForce(mesh);
}

TEST(OnMeshTopology, QuadGridHasSharedInteriorEdges) {
    ON_Mesh mesh;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) mesh.m_V.Append(ON_3fPoint(c, r, 0));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            mesh.SetQuad(mesh.FaceCount(), r * 3 + c, r * 3 + c + 1, (r + 1) * 3 + c + 1, (r + 1) * 3 + c);
    const ON_MeshTopology& top = mesh.Topology();
    EXPECT_EQ(top.m_topv.Count(), 9);
    EXPECT_EQ(top.m_tope.Count(), 12);
    int shared = 0;
    for (int e = 0; e < top.m_tope.Count(); ++e) shared += top.m_tope[e].m_topf_count == 2;
    EXPECT_EQ(shared, 4);
    EXPECT_EQ(top.m_topv[4].m_tope_count, 4);  // the centre vertex
    ExpectTopologyMatchesBruteForce(mesh);
}

TEST(OnMeshTopology, DegenerateSidesAreNotEdges) {
    ON_Mesh mesh;
    for (int i = 0; i < 4; ++i) mesh.m_V.Append(ON_3fPoint(i, i * i, 0));
    mesh.m_V.Append(ON_3fPoint(1, 1, 0));  // same place as vertex 1
    mesh.SetTriangle(0, 0, 0, 1);          // sides 0-0, 0-1, 1-0: one edge
    mesh.SetQuad(1, 1, 2, 3, 1);           // last side 1-1 is not an edge
    mesh.SetTriangle(2, 1, 4, 2);          // 1 and 4 coincide: only 4-2 (=1-2) and 2-1
    const ON_MeshTopology& top = mesh.Topology();
    EXPECT_EQ(top.m_topv.Count(), 4);
    EXPECT_EQ(top.m_tope.Count(), 4);  // 0-1, 1-2, 2-3, 3-1
    EXPECT_EQ(top.m_topf[0].m_topei[0], -1);
    EXPECT_EQ(top.m_topf[1].m_topei[3], -1);
    EXPECT_EQ(top.m_topf[2].m_topei[0], -1);
    EXPECT_EQ(top.m_topf[0].m_topei[3], top.m_topf[0].m_topei[2]);
    ExpectTopologyMatchesBruteForce(mesh);
}

TEST(OnMeshTopology, FacesWithIndicesOutsideTheVerticesAreSkipped) {
    ON_Mesh mesh = TwoTrianglesWithOwnVertices();
    mesh.SetTriangle(2, 0, 1, 6);       // one past the end
    mesh.SetQuad(3, -1, 0, 1, 2);       // negative
    mesh.SetQuad(4, 0, 1, 2, 1 << 30);  // far out
    mesh.SetTriangle(5, 0, 1, 4);       // fine
    const ON_MeshTopology& top = mesh.Topology();
    for (int f = 2; f <= 4; ++f)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(top.m_topf[f].m_topei[k], -1) << f;
    EXPECT_EQ(top.m_tope.Count(), 6);  // the five, plus 0-4 from face 5
    ExpectTopologyMatchesBruteForce(mesh);
}

TEST(OnMeshTopology, NegativeZeroMergesWithZero) {
    ON_Mesh mesh;
    mesh.m_V.Append(ON_3fPoint(0.0f, 1, 2));
    mesh.m_V.Append(ON_3fPoint(-0.0f, 1, 2));
    mesh.m_V.Append(ON_3fPoint(5, 5, 5));
    EXPECT_EQ(mesh.Topology().m_topv.Count(), 2);
    EXPECT_EQ(mesh.Topology().m_topv[0].m_v_count, 2);
}

TEST(OnMeshTopology, MixedMeshMatchesBruteForce) {
    // A closed band of quads whose seam vertices are stored twice, with
    // scattered triangles over the same vertices, some of them repeated.
    ON_Mesh mesh;
    const int rows = 7, cols = 9;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int cc = c == cols - 1 ? 0 : c;
            mesh.m_V.Append(ON_3fPoint(static_cast<float>(cc), static_cast<float>(r), static_cast<float>(cc * cc % 5)));
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c)
            mesh.SetQuad(mesh.FaceCount(), r * cols + c, r * cols + c + 1, (r + 1) * cols + c + 1, (r + 1) * cols + c);
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    const int vcount = mesh.VertexCount();
    for (int i = 0; i < 200; ++i) mesh.SetTriangle(mesh.FaceCount(), next(vcount), next(vcount), next(vcount));
    ExpectTopologyMatchesBruteForce(mesh);
}

TEST(OnMesh, CopiesBuildTheirOwnTopology) {
    ON_Mesh mesh = TwoTrianglesWithOwnVertices();
    ASSERT_EQ(mesh.Topology().m_tope.Count(), 5);

    ON_Mesh copy(mesh);
    EXPECT_FALSE(copy.HasTopology());
    copy.SetVertex(3, ON_3dPoint(9, 9, 9));  // unshare the edge in the copy only
    EXPECT_EQ(copy.Topology().m_topv.Count(), 5);
    EXPECT_EQ(copy.Topology().m_mesh, &copy);
    EXPECT_EQ(mesh.Topology().m_topv.Count(), 4);
    EXPECT_EQ(mesh.Topology().m_mesh, &mesh);

    ON_Mesh moved(std::move(copy));
    EXPECT_TRUE(moved.HasTopology());
    EXPECT_EQ(moved.Topology().m_mesh, &moved);

    copy = mesh;
    EXPECT_FALSE(copy.HasTopology());
    mesh.SetVertex(3, ON_3dPoint(9, 9, 9));
    EXPECT_EQ(mesh.Topology().m_topv.Count(), 4);  // kept until destroyed
    mesh.DestroyTopology();
    EXPECT_EQ(mesh.Topology().m_topv.Count(), 5);

    ON_ClassArray<ON_Mesh> meshes;
    meshes.Append(mesh);
    meshes.Append(meshes[0]);
    EXPECT_EQ(meshes[1].Topology().m_mesh, &meshes[1]);
    EXPECT_EQ(meshes[1].Topology().m_topv.Count(), 5);
}

TEST(OnMesh, SetHelpersAppendAtTheEndOnly) {
    ON_Mesh mesh;
    EXPECT_TRUE(mesh.SetVertex(0, ON_3dPoint(1, 2, 3)));
    EXPECT_FALSE(mesh.SetVertex(2, ON_3dPoint(1, 2, 3)));
    EXPECT_TRUE(mesh.SetVertex(0, ON_3dPoint(4, 5, 6)));
    EXPECT_EQ(mesh.VertexCount(), 1);
    EXPECT_EQ(mesh.m_V[0], ON_3fPoint(4, 5, 6));
    EXPECT_TRUE(mesh.SetTriangle(0, 0, 1, 2));
    EXPECT_TRUE(mesh.m_F[0].IsTriangle());
    EXPECT_TRUE(mesh.SetQuad(0, 0, 1, 2, 3));
    EXPECT_TRUE(mesh.m_F[0].IsQuad());
    EXPECT_FALSE(mesh.SetQuad(5, 0, 1, 2, 3));
    EXPECT_EQ(mesh.FaceCount(), 1);
    EXPECT_EQ(mesh.QuadCount(), 1);
    EXPECT_FALSE(mesh.IsValid());  // face indices beyond the one vertex
}

// At georeferenced coordinates float32 vertices 1 cm apart are one point;
// the topology keeps them apart by their double-precision locations and
// merges only those that are exactly equal.
TEST(OnMeshTopology, MergesOnlyExactlyCoincidentDoublePrecisionVertices) {
    ON_Mesh mesh;
    const double e = 512345.678, n = 5401234.567;
    const ON_3dPoint v[] = {{e, n, 300},
                            {e + 0.01, n, 300},
                            {e, n + 0.01, 300},
                            {e + 0.01, n, 300},
                            {e + 0.01, n + 0.01, 300},
                            {e, n + 0.01, 300},
                            {std::nextafter(e, 1e9), n, 300}};
    for (int i = 0; i < 7; ++i) mesh.SetVertex(i, v[i]);
    mesh.SetTriangle(0, 0, 1, 2);
    mesh.SetTriangle(1, 3, 4, 5);
    mesh.SetTriangle(2, 0, 6, 2);
    ASSERT_TRUE(mesh.HasDoublePrecisionVertices());
    ASSERT_EQ(ON_3fPoint(v[0]), ON_3fPoint(v[1]));  // what float32 would make of them

    const ON_MeshTopology& top = mesh.Topology();
    // 0, 1, 2, 4 and 6 are apart (6 by one unit in the last place); 3 and 5
    // repeat 1 and 2.
    EXPECT_EQ(top.m_topv.Count(), 5);
    EXPECT_EQ(top.m_topv_map[3], top.m_topv_map[1]);
    EXPECT_EQ(top.m_topv_map[5], top.m_topv_map[2]);
    EXPECT_NE(top.m_topv_map[6], top.m_topv_map[0]);
    // No edge joins a vertex to itself: every face keeps its three sides.
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 3; ++k) EXPECT_GE(top.m_topf[f].m_topei[k], 0) << f << "/" << k;
    ExpectTopologyMatchesBruteForce(mesh);
}
