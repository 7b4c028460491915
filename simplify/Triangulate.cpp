// The full mesh of a scan as triangles: the faces a mesh of the grid has, or
// the faces of a mesh, a quad split along its first diagonal. A grid's cells
// are looked at on the cores; its triangles are then written in one go, into
// a list of their exact size.
#include <algorithm>
#include <cmath>

#include "Surface.h"
#include "on_cores.h"
#include "on_prefault.h"

namespace simplify {

Triangles GridTriangles(const double* xyz, int rows, int columns, const ON_JumpCut* cut) {
    Triangles triangles;
    const size_t width = size_t(columns);
    auto missing = [&](size_t point) { return std::isnan(xyz[3 * point]); };
    const size_t cellRows = rows > 1 ? size_t(rows) - 1 : 0, cellColumns = width > 1 ? width - 1 : 0;
    // Each cell's corners that make faces, one bit each in turning order
    // (this row's two, then the next row's), none for a cell of fewer than
    // three or across a depth jump: found on the cores, a band of rows each.
    std::vector<uint8_t> corners(cellRows * cellColumns);
    std::vector<size_t> bandFaces((cellRows + kTileSide - 1) / kTileSide, 0);
    on_cores::ParallelFor(int(bandFaces.size()), bandFaces.size() > 1 ? on_cores::Threads() : 1u, [&](int band) {
        for (size_t r = size_t(band) * kTileSide; r < std::min(cellRows, (size_t(band) + 1) * kTileSide); ++r)
            for (size_t c = 0; c < cellColumns; ++c) {
                const uint32_t corner[4] = {uint32_t(r * width + c), uint32_t(r * width + c + 1),
                                            uint32_t((r + 1) * width + c + 1), uint32_t((r + 1) * width + c)};
                uint32_t present[4];
                uint8_t bits = 0;
                int count = 0;
                for (int k = 0; k < 4; ++k)
                    if (!missing(corner[k])) present[count++] = corner[k], bits |= uint8_t(1 << k);
                // A cell with an edge across a depth jump gives no face (grid_holes.h's rule).
                if (cut && count >= 3)
                    for (int k = 0; k < count && bits; ++k)
                        if (!cut->JoinsInGrid(xyz, rows, columns, present[k], present[(k + 1) % count],
                                              [](const double* p) { return std::isnan(p[0]); }))
                            bits = 0;
                corners[r * cellColumns + c] = count >= 3 ? bits : 0;
                bandFaces[size_t(band)] += count == 4 && bits ? 2 : (bits ? 1 : 0);
            }
    });
    size_t faces = 0;
    for (size_t f : bandFaces) faces += f;
    triangles.reserve(3 * faces);
    on_prefault::HugePages(triangles.data(), triangles.capacity() * sizeof(uint32_t));
    for (size_t band = 0; band < cellRows; band += kTileSide)
        for (size_t across = 0; across < cellColumns; across += kTileSide)
            for (size_t r = band; r < std::min(cellRows, band + kTileSide); ++r)
                for (size_t c = across; c < std::min(cellColumns, across + kTileSide); ++c) {
                    const uint8_t bits = corners[r * cellColumns + c];
                    if (!bits) continue;
                    const uint32_t corner[4] = {uint32_t(r * width + c), uint32_t(r * width + c + 1),
                                                uint32_t((r + 1) * width + c + 1), uint32_t((r + 1) * width + c)};
                    uint32_t present[4];
                    int count = 0;
                    for (int k = 0; k < 4; ++k)
                        if (bits & (1 << k)) present[count++] = corner[k];
                    triangles.insert(triangles.end(), {present[0], present[1], present[2]});
                    if (count == 4) triangles.insert(triangles.end(), {present[0], present[2], present[3]});
                }
    return triangles;
}

Triangles MeshTriangles(const pix::Mesh& mesh) {
    Triangles triangles;
    triangles.reserve(mesh.faces.size() / 4 * 3);
    auto add = [&](int32_t a, int32_t b, int32_t c) {
        if (a != b && b != c && a != c) triangles.insert(triangles.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
    };
    for (size_t f = 0; f + 3 < mesh.faces.size(); f += 4) {
        const int32_t* v = &mesh.faces[f];
        if (v[2] == v[3]) {
            add(v[0], v[1], v[2]);
        } else {
            add(v[0], v[1], v[2]);
            add(v[0], v[2], v[3]);
        }
    }
    return triangles;
}

}  // namespace simplify
