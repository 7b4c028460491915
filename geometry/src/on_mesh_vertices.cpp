/*
 * Derives a mesh's float vertices from its doubles, on demand through Fill or at once through
 * Refill.
 */
#include "on_mesh_vertices.h"

void ON_MeshFloatVertices::Fill() const {
    if (!IsPending()) return;
    // The first of several readers fills; the others find it done.
    std::lock_guard<std::mutex> lock(m_filling);
    if (IsPending()) Refill();
}

void ON_MeshFloatVertices::Refill() const {
    // No source, or an empty one, empties the floats.
    const int count = m_doubles != nullptr ? m_doubles->Count() : 0;
    if (count == 0) {
        m_own.Destroy();
        Changed();
        return;
    }
    // Converted aside, so m_own is replaced by a complete array.
    ON_3fPointArray floats(static_cast<std::size_t>(count));
    floats.SetCount(count);
    const ON_3dPoint* from = m_doubles->Array();
    ON_3fPoint* to = floats.Array();
    for (int i = 0; i < count; ++i) to[i] = ON_3fPoint(from[i]);
    m_own = static_cast<ON_3fPointArray&&>(floats);
    Changed();
}
