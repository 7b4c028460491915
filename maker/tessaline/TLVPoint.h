#pragma once
// Conversions of a point grid into geometry.
//
// A grid of `rows` by `columns` points arrives as one ON_3dPointArray in
// row-major order: point (r, c) is points[r * columns + c], so row r is the
// r-th run of `columns` consecutive points and column c is the c-th point of
// every run. A grid whose rows are closed rings repeats the first point of
// each row as its last (column columns - 1 equals column 0 exactly); nothing
// else marks it, and the conversions see it in the points.
//
// Every conversion checks the shape first: rows >= 1, columns >= 1 and
// rows * columns == points.Count(). A grid that fails the check gives the
// result 0 and empty outputs. On success the result is 1 and the outputs'
// previous contents are replaced. The input is never changed. All run in
// time linear in the number of points and reserve their outputs exactly.
//
// A grid may have holes: a point the scanner missed is
// ON_3dPoint::UnsetPoint and keeps its place. Such a grid is converted as
// grid_holes.h describes: a cell gives a face only from three or four present
// corners, the mesh holds only the vertices its faces use, and every row and
// column breaks into runs of present points, each run of two or more giving
// its own polyline, segments or curve. What is said below is for a complete
// grid, which takes the same path as ever.
//
// Every conversion tells `progress` (may be empty) how far it has come, from
// the calling thread; the caller shows it (the host's status bar) or not.
#include "on_jumps.h"
#include "opennurbs.h"

class TLVPoint {
public:
    // Mesh of the grid: vertex i is grid point i, kept in double precision
    // (m_dV, with m_V its narrowed copy), one quad
    // per grid cell with corners (r, c), (r, c+1), (r+1, c+1), (r+1, c), cells
    // row by row. A grid of one row or one column gives its vertices and no
    // faces. The seam vertices of a grid with closed rows lie where column 0
    // lies, so the mesh's topology joins the last cell of each row to the
    // first. m_dV and m_V hold exactly rows * columns vertices and m_F exactly
    // (rows - 1) * (columns - 1) faces.
    static int PointMatrixToMesh(int rows, int columns, const ON_3dPointArray& points, ON_Mesh& mesh,
                                 const ON_ProgressCallback& progress = ON_ProgressCallback());

    // Polylines through the grid. `first`: one per row, in row order, through
    // that row's points (a closed row repeats its first point as its last, so
    // the polyline is closed). `second`: one per column, in column order,
    // through that column's points, except that a last column repeating
    // column 0 point for point (every row closed) is not written again. A
    // family whose polylines would have a single point (the columns of a
    // one-row grid, the rows of a one-column grid) stays empty.
    static int PointMatrixToPolylines(int rows, int columns, const ON_3dPointArray& points,
                                      ON_ClassArray<ON_Polyline>& first, ON_ClassArray<ON_Polyline>& second,
                                      const ON_ProgressCallback& progress = ON_ProgressCallback());

    // Straight segments between neighbouring grid points. `first`: along the
    // rows, row by row, (r, c) to (r, c+1) for c = 0 .. columns - 2, so a
    // closed row's segments close the ring. `second`: along the columns,
    // column by column, (r, c) to (r+1, c) for r = 0 .. rows - 2; a segment of
    // the last column whose two ends repeat column 0 (both rows closed) is
    // left out, as it is already there in column 0. A one-row grid gives no
    // column segments and a one-column grid no row segments.
    static int PointMatrixToLines(int rows, int columns, const ON_3dPointArray& points, ON_ClassArray<ON_Line>& first,
                                  ON_ClassArray<ON_Line>& second,
                                  const ON_ProgressCallback& progress = ON_ProgressCallback());

    // Interpolating NURBS curves through the grid (non-rational, dimension 3,
    // parameters by chord length). `first`: one per row, in row order;
    // `second`: one per column, in column order, except that a last column
    // repeating column 0 point for point (every row closed) is not fitted
    // again. A curve passes through every point of its row or column in order:
    // cubic through 4 or more distinct points, degree 2 through 3, degree 1
    // through 2; consecutive coinciding points count once, and a row or
    // column with fewer than 2 distinct points gets no curve (so the columns
    // of a one-row grid give none). A closed row or column (4 or more points,
    // the last exactly equal to the first, 3 or more distinct) gets a smooth
    // periodic cubic (IsPeriodic() and IsClosed() true). Also 0 and empty
    // outputs when a point is not finite. Each curve costs time linear in its
    // number of points.
    static int PointMatrixToNurbsCurves(int rows, int columns, const ON_3dPointArray& points,
                                        ON_ClassArray<ON_NurbsCurve>& first, ON_ClassArray<ON_NurbsCurve>& second,
                                        const ON_ProgressCallback& progress = ON_ProgressCallback());

    // The same conversions for a grid whose scanner's position is known, cut
    // at its depth jumps (on_jumps.h): a face with an edge across a jump, and
    // a segment across one, are left out (the mesh then holds only the
    // vertices its faces use), and a polyline or curve breaks there as at a
    // missing point (grid_holes.h). A grid without a jump is converted
    // exactly as the conversions above convert it.
    static int PointMatrixToMesh(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut,
                                 ON_Mesh& mesh, const ON_ProgressCallback& progress = ON_ProgressCallback());
    static int PointMatrixToPolylines(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut,
                                      ON_ClassArray<ON_Polyline>& first, ON_ClassArray<ON_Polyline>& second,
                                      const ON_ProgressCallback& progress = ON_ProgressCallback());
    static int PointMatrixToLines(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut,
                                  ON_ClassArray<ON_Line>& first, ON_ClassArray<ON_Line>& second,
                                  const ON_ProgressCallback& progress = ON_ProgressCallback());
    // Present points of the grid that no face of PointMatrixToMesh's mesh
    // uses (all of them for a grid of one row or column; those that missing
    // neighbours leave alone otherwise), without a cut: what a cut mesh holds
    // fewer of is what the cut left in no face.
    static int PointsInNoFace(int rows, int columns, const ON_3dPointArray& points);

    static int PointMatrixToNurbsCurves(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut,
                                        ON_ClassArray<ON_NurbsCurve>& first, ON_ClassArray<ON_NurbsCurve>& second,
                                        const ON_ProgressCallback& progress = ON_ProgressCallback());
};
