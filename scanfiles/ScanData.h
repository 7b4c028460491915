#pragma once
// A scan as PIX holds it: a grid (structured scans) or meshes, with double
// coordinates. The readers of the source formats deliver it, pixgen makes it,
// and the PIX writer (PixOutput.h) writes it.
#include <cstdint>
#include <string>
#include <vector>

namespace scanfiles {

// A mesh as PIX holds it: x, y, z per vertex; four vertex indices per face, a
// triangle repeating its third.
struct Mesh {
    std::vector<double> vertices;
    std::vector<int32_t> faces;

    size_t VertexCount() const { return vertices.size() / 3; }
    size_t FaceCount() const { return faces.size() / 4; }
};

// One scan: a point-grid of rows x columns points, row-major, x, y, z each
// (a missing point is three NaNs), a height-grid (with `heights`), or a set of
// meshes.
struct Scan {
    bool grid = false;
    int rows = 0;
    int columns = 0;
    std::vector<double> points;
    bool missing = false;  // some grid point is missing
    // A height-grid: `points` holds one height per point (NaN where missing),
    // point (r, c) lying at origin + (c * spacing[0], r * spacing[1], height).
    bool heights = false;
    double origin[3] = {0, 0, 0};
    double spacing[2] = {1, 1};
    std::vector<Mesh> meshes;
    // False when every coordinate came from a float32 value of the source, so
    // float32 holds it exactly.
    bool needsDoubles = true;
    // Header lines of the writer's own (each "x-..."), kept in the PIX file.
    std::vector<std::string> extraHeader;
    // The scan's own name in the source (E57), empty when it has none.
    std::string name;
    // What the reader left out or read otherwise than the file asked, one
    // sentence each, for standard error.
    std::vector<std::string> notes;

    // True when the scan is a cloud of points: meshes, none of which has a
    // face (a PLY, OBJ or OFF file of vertices alone, an unstructured scan).
    // Such a scan means its points, whatever a mesh would be drawn as.
    bool PointsOnly() const {
        if (grid || meshes.empty()) return false;
        for (const Mesh& mesh : meshes)
            if (mesh.FaceCount() > 0) return false;
        return true;
    }
};

// Adds a polygon of CORNERS (indices into MESH's vertices): triangles and quads
// as they are, larger polygons as a fan of triangles from their first corner.
void AddPolygon(Mesh& mesh, const int32_t* corners, size_t count);

}  // namespace scanfiles
