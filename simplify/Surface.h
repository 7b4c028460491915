#pragma once
// The parts of the simplifier: a surface as triangles over a scan's points,
// the simplification rounds, the measure of every point, the cut into meshes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PixScan.h"
#include "on_jumps.h"

namespace simplify {

using Triangles = std::vector<uint32_t>;  // three point indices each

// The points of a scan: x, y, z each, a missing point NaN. With columns > 0
// they form a grid of rows x columns, row-major; a height-grid's are measured
// vertically.
struct Points {
    const double* xyz = nullptr;
    size_t count = 0;
    int columns = 0;        // > 0: a grid
    bool vertical = false;  // a height-grid

    const double* operator[](size_t i) const { return xyz + 3 * i; }
    bool Vertical() const { return vertical && columns > 0; }
};

// The side of the simplifier's tiles of a grid, in cells.
constexpr uint32_t kTileSide = 128;
// The triangles of a tile of a mesh.
constexpr uint32_t kTileTriangles = 32768;

// The full mesh of a surface, tile by tile: the triangles of tile i are
// made when the tile is asked for, so that the whole list is never held. A
// grid's keep one byte a cell (its corners that make faces); a mesh's list is
// cut into runs of kTileTriangles. The triangles are numbered in the order of
// the tiles, tile i holding those from Start(i) up to Start(i + 1).
class FullMesh {
public:
    // The faces a mesh of the grid has: a cell of four present corners as
    // two triangles, a cell of three as one; its tiles kTileSide x kTileSide
    // cells, numbered by the band of kTileSide rows and the kTileSide columns
    // of points within it, the cells of a tile row by row. With CUT, a cell
    // with an edge across a depth jump (on_jumps.h: one of its sides, or a
    // triangle's diagonal) gives none.
    static FullMesh OfGrid(const double* xyz, int rows, int columns, const ON_JumpCut* cut = nullptr);
    static FullMesh OfList(std::vector<uint32_t> triangles);

    // The tiles up to the last that holds a triangle.
    size_t TileCount() const { return start_.empty() ? 0 : start_.size() - 1; }
    size_t TriangleCount() const { return start_.empty() ? 0 : start_.back(); }
    size_t Start(size_t tile) const { return start_[tile]; }
    // Appends tile I's triangles to OUT, three point indices each.
    void AppendTile(size_t i, std::vector<uint32_t>& out) const;
    // For a tile of a grid whose every cell makes two faces: true, and its
    // points' rows FIRSTROW to LASTROW and columns FIRSTCOLUMN to LASTCOLUMN.
    bool WholeTile(size_t i, uint32_t& firstRow, uint32_t& lastRow, uint32_t& firstColumn, uint32_t& lastColumn) const;
    // Marks in TILES (one flag per tile) those whose triangles may use POINT.
    void MarkTilesOf(uint32_t point, std::vector<uint8_t>& tiles) const;
    std::vector<uint32_t> All() const;

private:
    std::vector<size_t> start_;
    std::vector<uint32_t> list_;  // a mesh's triangles
    std::vector<uint8_t> cells_;  // a grid's corners that make faces, a byte a cell
    size_t cellColumns_ = 0, tilesAcross_ = 0;
    uint32_t width_ = 0;
};

// The faces of a grid as triangles in the order of its tiles (FullMesh::OfGrid).
Triangles GridTriangles(const double* xyz, int rows, int columns, const ON_JumpCut* cut = nullptr);

// The faces of MESH as triangles, a quad as two; faces that repeat a corner
// are dropped.
Triangles MeshTriangles(const pix::Mesh& mesh);

// One flag per point: 1 where a triangle of FULL uses it.
std::vector<uint8_t> UsedPoints(size_t count, const FullMesh& full);

// Every point USED (as UsedPoints gives it) measured against SURFACE: the
// largest deviation, and in FAILING the points farther than TOLERANCE (or not
// over the surface). For a vertical measure, a triangle turned over in plan
// fails its corners too.
//
// With AGAIN, a grid measured by distance keeps its points' distances there
// for the next measure, which takes again only the points in the rectangles
// of rows and columns AGAIN->changed names (those whose faces over them may
// have changed since) and those the faces over them left farther than
// TOLERANCE: every other point lies under the same faces as before, so its
// distance is the one measured then.
struct Remeasure {
    std::vector<double> gap;                       // each point's distance found
    std::vector<uint32_t> farther;                 // measured among all faces near them
    std::vector<std::array<uint32_t, 4>> changed;  // first and last row, first and last column
};
double MeasureDeviation(const Points& points, const std::vector<uint8_t>& used, const Triangles& surface,
                        double tolerance, std::vector<uint32_t>& failing, Remeasure* again = nullptr);

// How the faces of FULL turn in plan, when it is a grid whose surface is
// single-valued over the plan: 1 (a height-grid, or a point-grid whose every
// face turns counter-clockwise seen from above), -1 (every face clockwise),
// else 0 (a point-grid with a face upright in plan or turned the other way:
// a wall, a fold; or a mesh). The test is one pass over the faces.
int PlanTurn(const Points& points, const FullMesh& full);

// SURFACE, of a grid whose faces turn as TURN (PlanTurn, not 0), mended: a
// face upright in plan or turned over has an edge flipped with the face
// beside it where the two new faces turn the way TURN says; the corners of
// faces that cannot be mended so are appended to FAILING.
void MendPlan(const Points& points, int turn, Triangles& surface, std::vector<uint32_t>& failing);

// FULL simplified so that every point it uses lies within TOLERANCE of the
// result; LARGEST receives the largest deviation measured.
Triangles SimplifyWithin(const Points& points, const FullMesh& full, double tolerance, double& largest);

// Tile I of the grid FULL as a fan from its middle point to its outline,
// appended to OUT, when its cells are all whole and its points lie within a
// slab of THICKNESS (measured vertically for a height-grid) and the fan
// covers the tile once, turning as its cells do; else false, OUT as it was.
bool FlatTile(const Points& points, const FullMesh& full, size_t i, double thickness, Triangles& out);

// Tile I of the grid FULL, whole but not flat: cut into 4 x 4 parts, those
// flat (as FlatTile tells a tile) as fans of their outlines in FANS, the
// faces of the others in REST as the full mesh has them; false when no part
// is flat.
bool FlatParts(const Points& points, const FullMesh& full, size_t i, double thickness, Triangles& fans,
               Triangles& rest);

// TRIANGLES over POINTS as meshes of at most MAXFACES faces, cut along face
// boundaries into pieces that lie together; each holds the vertices it uses,
// with their COLOURS (one per point) when given.
void AppendMeshes(const Points& points, Triangles& triangles, size_t maxFaces, std::vector<pix::Mesh>& meshes,
                  const pix::PointColours* colours = nullptr);

}  // namespace simplify
