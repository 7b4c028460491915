#pragma once
// What a source file holds once it is read: point-grids (structured scans) or
// meshes, with double coordinates, ready to be written as PIX.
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
// (a missing point is three NaNs), or a set of meshes.
struct Scan {
    bool grid = false;
    int rows = 0;
    int columns = 0;
    std::vector<double> points;
    bool missing = false;  // some grid point is missing
    std::vector<Mesh> meshes;
    // False when every coordinate came from a float32 value of the source, so
    // float32 holds it exactly.
    bool needsDoubles = true;
    // Header lines of the writer's own (each "x-..."), kept in the PIX file.
    std::vector<std::string> extraHeader;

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
