#pragma once
// A scan as PIX holds it, in memory: a grid (structured scans) or meshes, with
// double coordinates, and what the scan carries beside its points (its units
// and name). The readers of the source formats deliver it, pixgen makes it, the
// simplifier works on it, the PIX writer (PixWriter.h) writes it, the PIX reader
// (PixRead.h) reads it, and morvane hands it to the import in memory.
//
// What a scan carries beyond its points goes here as a field of its own, which
// the writer turns into its header line and the reader back; units, name,
// colours and the scanner's position so.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pix {

// What the scanner recorded at each point beside its place, in the order of
// the points (a grid's points, a mesh's vertices); each part is empty when the
// scan has none. Colour is 8-bit RGB, three bytes a point (what a drawing's
// true colour holds); intensity is the value recorded, read against
// `intensityLimits` (the scan's limits: the lowest and highest value the
// scanner could record, else the lowest and highest recorded).
struct PointColours {
    std::vector<uint8_t> rgb;
    std::vector<float> intensity;
    double intensityLimits[2] = {0, 1};

    bool Empty() const { return rgb.empty() && intensity.empty(); }
};

// A mesh as PIX holds it: x, y, z per vertex; four vertex indices per face, a
// triangle repeating its third.
struct Mesh {
    std::vector<double> vertices;
    std::vector<int32_t> faces;
    // One per vertex, or empty.
    PointColours colours;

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
    // A grid's colours, one per grid point (a missing one's is kept and not
    // used); a set of meshes carries its own in each mesh.
    PointColours colours;
    // False when every coordinate came from a float32 value of the source, so
    // float32 holds it exactly.
    bool needsDoubles = true;
    // Header lines of the writer's own (each "x-..."), kept in the PIX file.
    std::vector<std::string> extraHeader;
    // The scan's own name (E57's, or a PIX header's `name`), empty when it has
    // none.
    std::string name;
    // What its coordinates measure: "mm", "cm", "m" or "in", as PIX names
    // them; empty when the source does not say (PIX then means mm).
    std::string units;
    // Where the scanner stood, in the coordinates of the points (after any
    // pose or transformation); absent when the source does not say. The grid
    // conversions cut the surface at depth jumps only where it is known.
    std::optional<std::array<double, 3>> scanner;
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

}  // namespace pix
