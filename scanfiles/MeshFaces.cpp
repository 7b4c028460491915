/*
 * Adds a polygon to a mesh as faces of four corner indexes, a triangle repeating its last.
 */
#include "ScanReaders.h"

namespace scanfiles {

void AddPolygon(Mesh& mesh, const int32_t* corners, size_t count) {
    if (count == 3) {
        mesh.faces.insert(mesh.faces.end(), {corners[0], corners[1], corners[2], corners[2]});
        return;
    }
    if (count == 4) {
        mesh.faces.insert(mesh.faces.end(), {corners[0], corners[1], corners[2], corners[3]});
        return;
    }
    // A fan about corner 0: five corners give 0 1 2, 0 2 3 and 0 3 4; fewer than three give
    // nothing.
    for (size_t i = 1; i + 1 < count; ++i)
        mesh.faces.insert(mesh.faces.end(), {corners[0], corners[i], corners[i + 1], corners[i + 1]});
}

}  // namespace scanfiles
