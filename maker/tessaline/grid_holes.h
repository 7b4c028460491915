#pragma once
// The grid conversions of TLVPoint for a grid with missing points: a point
// that the scanner could not measure is ON_3dPoint::UnsetPoint and keeps its
// place in the grid. TLVPoint checks once whether a grid has such a point and
// comes here only then; a complete grid takes the conversions' own paths.
//
// Runs: every row and every column breaks into runs of consecutive present
// points. A row or column whose first and last points are both present and
// equal is a closed ring. When every row (column) whose first and last points
// are both present is a ring, a row (column) with its first or last point
// missing is a ring too, its seam point being whichever of the two is
// present. A ring with a gap gives open runs, the one that reaches its seam
// going on across it with the points after the first, so that no run ends
// at the seam; a complete ring gives one closed run. A run of a single point
// gives nothing. The last column is left out when it repeats column 0 point
// for point (a missing point repeating a missing one), as for a complete grid
// whose rows are all closed.
//
// Jumps: where a conversion is handed a cut (`cut` not null), two
// neighbouring present points that do not lie on one surface as the scanner
// saw them (on_jumps.h) are not neighbours: a run breaks between them as at a
// missing point, no segment joins them, and a cell with an edge between them
// gives no face. Without a cut the conversions are as described above.
//
// Each conversion tells `progress` (may be empty) how far it has come.
#include <vector>

#include "on_jumps.h"
#include "opennurbs.h"

// True when `point` marks a missing grid point.
inline bool IsMissingPoint(const ON_3dPoint& point) { return point == ON_3dPoint::UnsetPoint; }

// True when at least one point of the grid is missing.
bool HasMissingPoint(const ON_3dPointArray& points);

// True when two neighbouring present points of the grid do not lie on one
// surface for CUT.
bool HasJump(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut);

// One face per cell whose four corners are present (a quad, corners as in a
// complete grid) or exactly three (a triangle through those three, in the
// same turning order); other cells give none. The mesh holds only vertices
// that a face uses, in grid order, as doubles (m_dV).
// With CUTCELLS (as CutCells marks them), the cells marked give none.
void GridWithHolesToMesh(int rows, int columns, const ON_3dPointArray& points, ON_Mesh& mesh,
                         const ON_ProgressCallback& progress, const std::vector<char>* cutCells = nullptr);

// Marks in CELLS (one per cell, row by row, columns - 1 a row) the cells
// with an edge across a jump for CUT: one of its sides, or a triangle's
// diagonal, between two present corners. True when it marked any.
bool CutCells(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut, std::vector<char>& cells);

// One polyline per run of two or more points: the rows' runs in `first`, row
// by row, the columns' runs in `second`, column by column.
void GridWithHolesToPolylines(int rows, int columns, const ON_3dPointArray& points, ON_ClassArray<ON_Polyline>& first,
                              ON_ClassArray<ON_Polyline>& second, const ON_ProgressCallback& progress,
                              const ON_JumpCut* cut = nullptr);

// One segment between every two neighbouring present points: along the rows
// in `first`, row by row, along the columns in `second`, column by column; a
// segment of the last column whose two rows are both closed rings is left out,
// as column 0 holds it.
void GridWithHolesToLines(int rows, int columns, const ON_3dPointArray& points, ON_ClassArray<ON_Line>& first,
                          ON_ClassArray<ON_Line>& second, const ON_ProgressCallback& progress,
                          const ON_JumpCut* cut = nullptr);

// One interpolating curve per run through two or more distinct points, as
// PointMatrixToNurbsCurves fits a row or a column. False, outputs empty, when
// a present point is not finite.
bool GridWithHolesToNurbsCurves(int rows, int columns, const ON_3dPointArray& points,
                                ON_ClassArray<ON_NurbsCurve>& first, ON_ClassArray<ON_NurbsCurve>& second,
                                const ON_ProgressCallback& progress, const ON_JumpCut* cut = nullptr);
