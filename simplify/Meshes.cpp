// The simplified surface as PIX meshes of a limited number of faces.
#include <algorithm>
#include <array>

#include "Surface.h"

namespace simplify {

// Takes TRIANGLES over and leaves it empty; the new meshes go after those already in MESHES. With
// maxFaces 100, 250 triangles give meshes of 100, 100 and 50 faces, and none give no mesh.
// maxFaces must be above 0, or the loop over the pieces would not advance. A point used in two
// pieces is written to both, as each mesh numbers its own vertices.
void AppendMeshes(const Points& points, Triangles& triangles, size_t maxFaces, std::vector<pix::Mesh>& meshes,
                  const pix::PointColours* colours) {
    // In the order of their first point, a grid's triangles come in bands of
    // rows and a mesh's in the order of its vertices: pieces that lie together.
    std::vector<std::array<uint32_t, 3>> ordered(triangles.size() / 3);
    for (size_t t = 0; t < ordered.size(); ++t)
        ordered[t] = {triangles[3 * t], triangles[3 * t + 1], triangles[3 * t + 2]};
    // Swapped, not cleared, to release the memory before the meshes grow.
    Triangles().swap(triangles);
    auto first = [](const std::array<uint32_t, 3>& t) { return std::min({t[0], t[1], t[2]}); };
    std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) { return first(a) < first(b); });
    // For each point its index in the mesh being filled, -1 while it has none there.
    std::vector<int32_t> vertex(points.count, -1);
    for (size_t from = 0; from < ordered.size(); from += maxFaces) {
        const size_t to = std::min(ordered.size(), from + maxFaces);
        pix::Mesh& mesh = meshes.emplace_back();
        mesh.faces.reserve(4 * (to - from));
        if (colours) {
            mesh.colours.intensityLimits[0] = colours->intensityLimits[0];
            mesh.colours.intensityLimits[1] = colours->intensityLimits[1];
        }
        for (size_t t = from; t < to; ++t) {
            int32_t corner[3];
            for (int k = 0; k < 3; ++k) {
                const uint32_t p = ordered[t][k];
                if (vertex[p] < 0) {
                    // Taken before the insert, so the count is the new vertex's index.
                    vertex[p] = int32_t(mesh.VertexCount());
                    mesh.vertices.insert(mesh.vertices.end(), points[p], points[p] + 3);
                    if (colours && !colours->rgb.empty())
                        mesh.colours.rgb.insert(mesh.colours.rgb.end(), &colours->rgb[3 * size_t(p)],
                                                &colours->rgb[3 * size_t(p)] + 3);
                    if (colours && !colours->intensity.empty()) mesh.colours.intensity.push_back(colours->intensity[p]);
                }
                corner[k] = vertex[p];
            }
            // A triangle fills a four-corner face by repeating its last corner.
            mesh.faces.insert(mesh.faces.end(), {corner[0], corner[1], corner[2], corner[2]});
        }
        // Resets only the entries this piece set, not the whole table for each piece.
        for (size_t t = from; t < to; ++t)
            for (uint32_t p : ordered[t]) vertex[p] = -1;
    }
}

}  // namespace simplify
