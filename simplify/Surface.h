#pragma once
// The parts of the simplifier: a surface as triangles over a scan's points,
// the simplification rounds, the measure of every point, the cut into meshes.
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

// The faces of a grid as triangles, as a mesh of the grid has them: a cell of
// four present corners as two triangles, a cell of three as one; in the order
// of the tiles (kTileSide x kTileSide cells, tile by tile along each band of
// kTileSide rows, the cells of a tile row by row), so that each tile's
// triangles lie together. With CUT, a cell with an edge across a depth jump
// (on_jumps.h: one of its sides, or a triangle's diagonal) gives none.
Triangles GridTriangles(const double* xyz, int rows, int columns, const ON_JumpCut* cut = nullptr);

// The faces of MESH as triangles, a quad as two; faces that repeat a corner
// are dropped.
Triangles MeshTriangles(const pix::Mesh& mesh);

// One flag per point: 1 where a triangle of FULL uses it.
std::vector<uint8_t> UsedPoints(size_t count, const Triangles& full);

// Every point USED (as UsedPoints gives it) measured against SURFACE: the
// largest deviation, and in FAILING the points farther than TOLERANCE (or not
// over the surface). For a vertical measure, a triangle turned over in plan
// fails its corners too.
double MeasureDeviation(const Points& points, const std::vector<uint8_t>& used, const Triangles& surface,
                        double tolerance, std::vector<uint32_t>& failing);

// How the faces of FULL turn in plan, when it is a grid whose surface is
// single-valued over the plan: 1 (a height-grid, or a point-grid whose every
// face turns counter-clockwise seen from above), -1 (every face clockwise),
// else 0 (a point-grid with a face upright in plan or turned the other way:
// a wall, a fold; or a mesh). The test is one pass over the faces.
int PlanTurn(const Points& points, const Triangles& full);

// SURFACE, of a grid whose faces turn as TURN (PlanTurn, not 0), mended: a
// face upright in plan or turned over has an edge flipped with the face
// beside it where the two new faces turn the way TURN says; the corners of
// faces that cannot be mended so are appended to FAILING.
void MendPlan(const Points& points, int turn, Triangles& surface, std::vector<uint32_t>& failing);

// FULL simplified so that every point it uses lies within TOLERANCE of the
// result; LARGEST receives the largest deviation measured.
Triangles SimplifyWithin(const Points& points, const Triangles& full, double tolerance, double& largest);

// TRIANGLES over POINTS as meshes of at most MAXFACES faces, cut along face
// boundaries into pieces that lie together; each holds the vertices it uses,
// with their COLOURS (one per point) when given.
void AppendMeshes(const Points& points, Triangles& triangles, size_t maxFaces, std::vector<pix::Mesh>& meshes,
                  const pix::PointColours* colours = nullptr);

}  // namespace simplify
