/*
 * Keeps a mesh's faces, its vertices in double and single precision, and a topology built on
 * demand. While double vertices exist the floats can be pending, to be derived from them later, so
 * code that drops the doubles must fill the floats first. Copies leave the topology behind, while
 * moves carry it along.
 */
#include "on_mesh.h"

bool ON_MeshFace::IsValid(int vertex_count) const {
    for (int k = 0; k < 4; ++k) {
        if (vi[k] < 0 || vi[k] >= vertex_count) return false;
    }
    if (vi[0] == vi[1] || vi[1] == vi[2] || vi[0] == vi[2]) return false;
    // A fourth corner equal to the third is how SetTriangle stores a triangle, so that pair is not
    // tested here.
    if (IsQuad() && (vi[3] == vi[0] || vi[3] == vi[1])) return false;
    return true;
}

ON_Mesh::ON_Mesh(int initial_face_array_capacity, int initial_vertex_array_capacity, bool, bool) {
    if (initial_face_array_capacity > 0) m_F.Reserve(static_cast<std::size_t>(initial_face_array_capacity));
    if (initial_vertex_array_capacity > 0) m_V.Reserve(static_cast<std::size_t>(initial_vertex_array_capacity));
}

// The topology points back at its own mesh, so the copy starts without one and Topology builds it
// when asked.
ON_Mesh::ON_Mesh(const ON_Mesh& src) : m_dV(src.m_dV), m_F(src.m_F) { m_V.CopyFrom(src.m_V); }

ON_Mesh::ON_Mesh(ON_Mesh&& src) noexcept
    : m_dV(std::move(src.m_dV)), m_F(std::move(src.m_F)), m_top(std::move(src.m_top)) {
    m_V.MoveFrom(src.m_V);
    // The topology came from another address and must now refer to this mesh.
    if (m_top) m_top->m_mesh = this;
}

ON_Mesh& ON_Mesh::operator=(const ON_Mesh& src) {
    if (this != &src) {
        // The old topology describes the vertices and faces about to be replaced.
        m_top.reset();
        m_dV = src.m_dV;
        m_V.CopyFrom(src.m_V);
        m_F = src.m_F;
    }
    return *this;
}

ON_Mesh& ON_Mesh::operator=(ON_Mesh&& src) noexcept {
    if (this != &src) {
        m_dV = std::move(src.m_dV);
        m_V.MoveFrom(src.m_V);
        m_F = std::move(src.m_F);
        m_top = std::move(src.m_top);
        if (m_top) m_top->m_mesh = this;
    }
    return *this;
}

ON_Mesh::~ON_Mesh() = default;

int ON_Mesh::TriangleCount() const {
    int count = 0;
    for (int i = 0; i < m_F.Count(); ++i) {
        if (m_F[i].IsTriangle()) ++count;
    }
    return count;
}

int ON_Mesh::QuadCount() const { return m_F.Count() - TriangleCount(); }

bool ON_Mesh::SetVertex(int vertex_index, const ON_3dPoint& point) {
    // With floats alone, they are the mesh's data, so the point is rounded into them.
    if (!HasDoublePrecisionVertices() && m_V.Count() > 0) return SetVertex(vertex_index, ON_3fPoint(point));
    // Floats already filled are kept in step with the doubles; pending ones will pick up the
    // change when filled.
    const bool floats_filled = !m_V.IsPending() && m_V.Count() > 0;
    if (vertex_index >= 0 && vertex_index < m_dV.Count()) {
        m_dV[vertex_index] = point;
        if (floats_filled) m_V[vertex_index] = ON_3fPoint(point);
        return true;
    }
    // An index equal to the count appends, so vertices can be set in rising order from 0.
    if (vertex_index == m_dV.Count()) {
        m_dV.Append(point);
        if (floats_filled) m_V.Append(ON_3fPoint(point));
        return true;
    }
    return false;
}

bool ON_Mesh::SetVertex(int vertex_index, const ON_3fPoint& point) {
    if (vertex_index < 0 || vertex_index > m_V.Count()) return false;
    // Filling must come before the doubles go, since pending floats are computed from them. From
    // here on the floats hold the mesh's locations.
    m_V.Fill();
    m_dV.Destroy();
    if (vertex_index >= 0 && vertex_index < m_V.Count()) {
        m_V[vertex_index] = point;
        return true;
    }
    if (vertex_index == m_V.Count()) {
        m_V.Append(point);
        return true;
    }
    return false;
}

bool ON_Mesh::SetTriangle(int face_index, int a, int b, int c) { return SetQuad(face_index, a, b, c, c); }

// Corner indices are stored unchecked, so faces may be set before their vertices; IsValid checks
// them.
bool ON_Mesh::SetQuad(int face_index, int a, int b, int c, int d) {
    ON_MeshFace* f = nullptr;
    if (face_index >= 0 && face_index < m_F.Count()) {
        f = &m_F[face_index];
    } else if (face_index == m_F.Count()) {
        f = &m_F.AppendNew();
    } else {
        return false;
    }
    f->vi[0] = a;
    f->vi[1] = b;
    f->vi[2] = c;
    f->vi[3] = d;
    return true;
}

bool ON_Mesh::IsValid() const {
    if (m_V.Count() == 0 || m_F.Count() == 0) return false;
    for (int i = 0; i < m_F.Count(); ++i) {
        if (!m_F[i].IsValid(m_V.Count())) return false;
    }
    return true;
}

const ON_MeshTopology& ON_Mesh::Topology() const {
    if (!m_top) {
        auto top = std::make_unique<ON_MeshTopology>();
        // Stored once complete, so an exception during the build leaves no half-made topology.
        top->Create(*this);
        m_top = std::move(top);
    }
    return *m_top;
}

// SetVertex and SetQuad leave a built topology alone; dropping it makes the next Topology call
// build one from the current mesh.
void ON_Mesh::DestroyTopology() { m_top.reset(); }

void ON_Mesh::UpdateSinglePrecisionVertices() {
    // Without doubles a refill would empty the floats.
    if (m_dV.Count() > 0) m_V.Refill();
}

void ON_Mesh::UpdateDoublePrecisionVertices() {
    m_V.Fill();
    const int count = m_V.Count();
    m_dV.SetCapacity(static_cast<std::size_t>(count));
    m_dV.SetCount(count);
    for (int i = 0; i < count; ++i) m_dV[i] = ON_3dPoint(m_V[i]);
}

void ON_Mesh::DestroyDoublePrecisionVertices() {
    m_V.Fill();
    m_dV.Destroy();
}

void ON_Mesh::Destroy() {
    m_top.reset();
    m_dV.Destroy();
    m_V.Destroy();
    m_F.Destroy();
}
