#include "on_mesh_topology.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "on_mesh.h"

namespace {

// A vertex location as integers that compare equal exactly when the doubles
// do (-0 and +0 are made one), so that sorting never meets a NaN comparison.
struct VertexKey {
    std::uint64_t c[3];
    int index;
};

std::uint64_t DoubleBits(double d) {
    if (d == 0.0) d = 0.0;
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

bool SameLocation(const VertexKey& a, const VertexKey& b) {
    return a.c[0] == b.c[0] && a.c[1] == b.c[1] && a.c[2] == b.c[2];
}

// Face sides are numbered face * 4 + side; faces from this index on are not
// given edges (their number would not fit the 32-bit side number).
constexpr int kMaxFaces = 1 << 30;

// Number of sides of face f when all the corners it uses are vertices of the
// mesh, else 0.
int FaceSideCount(const ON_MeshFace& f, int vertex_count) {
    const int sides = f.IsTriangle() ? 3 : 4;
    for (int k = 0; k < sides; ++k) {
        if (f.vi[k] < 0 || f.vi[k] >= vertex_count) return 0;
    }
    return sides;
}

}  // namespace

void ON_MeshTopology::Destroy() {
    m_mesh = nullptr;
    m_topv_map.Destroy();
    m_topv.Destroy();
    m_tope.Destroy();
    m_topf.Destroy();
    std::vector<int>().swap(m_vertex_vi);
    std::vector<int>().swap(m_vertex_topei);
    std::vector<int>().swap(m_edge_topfi);
}

void ON_MeshTopology::Create(const ON_Mesh& mesh) {
    Destroy();
    m_mesh = &mesh;
    const int vertex_count = mesh.m_V.Count();
    const int face_count = mesh.m_F.Count();

    // Topology vertices: group the mesh vertices by exact location (the
    // double-precision one where the mesh has it), then number the groups in
    // order of their lowest mesh vertex.
    auto keys = std::make_unique_for_overwrite<VertexKey[]>(static_cast<std::size_t>(vertex_count));
    for (int i = 0; i < vertex_count; ++i) {
        const ON_3dPoint p = mesh.Vertex(i);
        keys[i] = VertexKey{{DoubleBits(p.x), DoubleBits(p.y), DoubleBits(p.z)}, i};
    }
    std::sort(keys.get(), keys.get() + vertex_count, [](const VertexKey& a, const VertexKey& b) {
        if (a.c[0] != b.c[0]) return a.c[0] < b.c[0];
        if (a.c[1] != b.c[1]) return a.c[1] < b.c[1];
        if (a.c[2] != b.c[2]) return a.c[2] < b.c[2];
        return a.index < b.index;
    });
    // leader[i]: the lowest mesh vertex at the location of mesh vertex i.
    auto leader = std::make_unique_for_overwrite<int[]>(static_cast<std::size_t>(vertex_count));
    for (int j = 0; j < vertex_count; ++j) {
        const bool starts_group = j == 0 || !SameLocation(keys[j - 1], keys[j]);
        leader[keys[j].index] = starts_group ? keys[j].index : leader[keys[j - 1].index];
    }
    keys.reset();

    m_topv_map.SetCapacity(static_cast<std::size_t>(vertex_count));
    m_topv_map.SetCount(vertex_count);
    int topv_count = 0;
    for (int i = 0; i < vertex_count; ++i) {
        m_topv_map[i] = leader[i] == i ? topv_count++ : m_topv_map[leader[i]];
    }
    leader.reset();

    m_topv.SetCapacity(static_cast<std::size_t>(topv_count));
    m_topv.SetCount(topv_count);
    for (int i = 0; i < vertex_count; ++i) ++m_topv[m_topv_map[i]].m_v_count;
    m_vertex_vi.resize(static_cast<std::size_t>(vertex_count));
    {
        auto next = std::make_unique_for_overwrite<int[]>(static_cast<std::size_t>(topv_count));
        int offset = 0;
        for (int t = 0; t < topv_count; ++t) {
            m_topv[t].m_vi = m_vertex_vi.data() + offset;
            next[t] = offset;
            offset += m_topv[t].m_v_count;
        }
        for (int i = 0; i < vertex_count; ++i) m_vertex_vi[next[m_topv_map[i]]++] = i;
    }

    // Edges: bucket the sides by their lower topology vertex, sort each bucket
    // by (higher vertex, side number); equal higher vertices are one edge.
    const int usable_faces = std::min(face_count, kMaxFaces);
    m_topf.SetCapacity(static_cast<std::size_t>(face_count));
    m_topf.SetCount(face_count);

    std::vector<std::size_t> bucket_start(static_cast<std::size_t>(topv_count) + 1, 0);
    for (int f = 0; f < usable_faces; ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        const int sides = FaceSideCount(face, vertex_count);
        for (int k = 0; k < sides; ++k) {
            const int a = m_topv_map[face.vi[k]];
            const int b = m_topv_map[face.vi[(k + 1) % sides]];
            if (a != b) ++bucket_start[static_cast<std::size_t>(std::min(a, b)) + 1];
        }
    }
    for (int t = 0; t < topv_count; ++t) bucket_start[t + 1] += bucket_start[t];
    auto entries = std::make_unique_for_overwrite<std::uint64_t[]>(bucket_start[topv_count]);
    {
        std::vector<std::size_t> fill(bucket_start.begin(), bucket_start.end() - 1);
        for (int f = 0; f < usable_faces; ++f) {
            const ON_MeshFace& face = mesh.m_F[f];
            const int sides = FaceSideCount(face, vertex_count);
            for (int k = 0; k < sides; ++k) {
                const int a = m_topv_map[face.vi[k]];
                const int b = m_topv_map[face.vi[(k + 1) % sides]];
                if (a == b) continue;
                const std::uint64_t side = static_cast<std::uint64_t>(f) * 4 + k;
                entries[fill[std::min(a, b)]++] = (static_cast<std::uint64_t>(std::max(a, b)) << 32) | side;
            }
        }
    }
    // Each face side gets its provisional edge (group) number in m_topei.
    int group_count = 0;
    for (int t = 0; t < topv_count; ++t) {
        std::uint64_t* const first = entries.get() + bucket_start[t];
        std::uint64_t* const last = entries.get() + bucket_start[t + 1];
        std::sort(first, last);
        for (const std::uint64_t* e = first; e != last; ++e) {
            if (e == first || (*e >> 32) != (*(e - 1) >> 32)) ++group_count;
            const std::uint64_t side = *e & 0xffffffffu;
            m_topf[static_cast<int>(side / 4)].m_topei[side % 4] = group_count - 1;
        }
    }
    entries.reset();
    bucket_start = std::vector<std::size_t>();

    // Number the edges in order of first use and orient them that way.
    std::vector<int> edge_of_group(static_cast<std::size_t>(group_count), -1);
    m_tope.SetCapacity(static_cast<std::size_t>(group_count));
    for (int f = 0; f < usable_faces; ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        ON_MeshTopologyFace& topf = m_topf[f];
        const int sides = FaceSideCount(face, vertex_count);
        for (int k = 0; k < sides; ++k) {
            const int g = topf.m_topei[k];
            if (g < 0) continue;
            const int a = m_topv_map[face.vi[k]];
            if (edge_of_group[g] < 0) {
                edge_of_group[g] = m_tope.Count();
                ON_MeshTopologyEdge& edge = m_tope.AppendNew();
                edge.m_topvi[0] = a;
                edge.m_topvi[1] = m_topv_map[face.vi[(k + 1) % sides]];
            }
            topf.m_topei[k] = edge_of_group[g];
            topf.m_reve[k] = m_tope[edge_of_group[g]].m_topvi[0] == a ? 0 : 1;
        }
        if (sides == 3) {
            topf.m_topei[3] = topf.m_topei[2];
            topf.m_reve[3] = topf.m_reve[2];
        }
    }
    edge_of_group = std::vector<int>();
    const int edge_count = m_tope.Count();

    // Faces of each edge, each face once, in face order.
    {
        std::vector<int> last_face(static_cast<std::size_t>(edge_count), -1);
        std::size_t total = 0;
        for (int f = 0; f < face_count; ++f) {
            for (int k = 0; k < 4; ++k) {
                const int e = m_topf[f].m_topei[k];
                if (e >= 0 && last_face[e] != f) {
                    last_face[e] = f;
                    ++m_tope[e].m_topf_count;
                    ++total;
                }
            }
        }
        m_edge_topfi.resize(total);
        auto next = std::make_unique_for_overwrite<std::size_t[]>(static_cast<std::size_t>(edge_count));
        std::size_t offset = 0;
        for (int e = 0; e < edge_count; ++e) {
            m_tope[e].m_topfi = m_edge_topfi.data() + offset;
            next[e] = offset;
            offset += static_cast<std::size_t>(m_tope[e].m_topf_count);
            last_face[e] = -1;
        }
        for (int f = 0; f < face_count; ++f) {
            for (int k = 0; k < 4; ++k) {
                const int e = m_topf[f].m_topei[k];
                if (e >= 0 && last_face[e] != f) {
                    last_face[e] = f;
                    m_edge_topfi[next[e]++] = f;
                }
            }
        }
    }

    // Edges at each vertex, in edge order.
    m_vertex_topei.resize(static_cast<std::size_t>(edge_count) * 2);
    for (int e = 0; e < edge_count; ++e) {
        ++m_topv[m_tope[e].m_topvi[0]].m_tope_count;
        ++m_topv[m_tope[e].m_topvi[1]].m_tope_count;
    }
    {
        auto next = std::make_unique_for_overwrite<std::size_t[]>(static_cast<std::size_t>(topv_count));
        std::size_t offset = 0;
        for (int t = 0; t < topv_count; ++t) {
            m_topv[t].m_topei = m_vertex_topei.data() + offset;
            next[t] = offset;
            offset += static_cast<std::size_t>(m_topv[t].m_tope_count);
        }
        for (int e = 0; e < edge_count; ++e) {
            m_vertex_topei[next[m_tope[e].m_topvi[0]]++] = e;
            m_vertex_topei[next[m_tope[e].m_topvi[1]]++] = e;
        }
    }
}
