/*
 * Walks a finished scan read-only and stops at the first broken promise, with one function for
 * grids and one for meshes. Neither looks at scan.grid, so the caller picks the one that fits.
 */
#pragma once
// The promises every scan a reader delivers keeps, checked by the fuzz
// targets of the scan readers: what PIX can hold.
#include <cmath>

#include "PixScan.h"
#include "fuzz_check.h"

inline void CheckGrid(const pix::Scan& scan) {
    FUZZ_CHECK(scan.rows >= 1 && scan.rows <= 100000 && scan.columns >= 1 && scan.columns <= 100000,
               "a grid has rows and columns within PIX's range");
    // The factors are widened first because 100000 x 100000 x 3 overflows a 32-bit int. A whole
    // number of triples also keeps i + 2 in bounds below.
    FUZZ_CHECK(scan.points.size() == size_t(scan.rows) * size_t(scan.columns) * 3,
               "a grid holds rows x columns points");
    FUZZ_CHECK(scan.meshes.empty(), "a grid comes without meshes");
    bool missing = false;
    for (size_t i = 0; i < scan.points.size(); i += 3) {
        // Counts the NaN coordinates: (NaN, NaN, 5) gives 2 and fails.
        const int nan = std::isnan(scan.points[i]) + std::isnan(scan.points[i + 1]) + std::isnan(scan.points[i + 2]);
        FUZZ_CHECK(nan == 0 || nan == 3, "a missing point is missing in all three coordinates");
        missing |= nan == 3;
        for (int k = 0; k < 3; ++k)
            FUZZ_CHECK(std::isnan(scan.points[i + k]) || std::isfinite(scan.points[i + k]), "grid points are finite");
    }
    // Holds both ways: a flag set without a missing point fails too.
    FUZZ_CHECK(missing == scan.missing, "the grid says whether points are missing");
}

inline void CheckMeshes(const pix::Scan& scan) {
    FUZZ_CHECK(!scan.meshes.empty() && scan.meshes.size() <= 1000000, "meshes come in a number PIX can hold");
    size_t vertices = 0;
    for (const pix::Mesh& mesh : scan.meshes) {
        FUZZ_CHECK(mesh.vertices.size() % 3 == 0 && mesh.faces.size() % 4 == 0, "vertices and faces are whole");
        for (double v : mesh.vertices) FUZZ_CHECK(std::isfinite(v), "mesh vertices are finite");
        for (int32_t i : mesh.faces)
            FUZZ_CHECK(i >= 0 && size_t(i) < mesh.VertexCount(), "face indices lie in their mesh");
        vertices += mesh.VertexCount();
    }
    // Summed over the meshes, so an empty mesh passes beside one with vertices.
    FUZZ_CHECK(vertices > 0, "a mesh file holds vertices");
}
