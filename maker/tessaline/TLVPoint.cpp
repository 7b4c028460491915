/*
 * Turns a row-major point grid into a quad mesh, polylines or line segments, and counts the
 * present points that end up in no face. The conversions without a cut check the shape, hand a
 * grid with missing points to the GridWithHoles functions, and otherwise work by plain index
 * arithmetic on the array. The overloads taking a cut look for a jump first; without one they fall
 * back to the overload without a cut, which does its own checking and clearing. Nothing is kept
 * between calls, so results depend only on the arguments.
 */
#include "TLVPoint.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "grid_holes.h"

namespace {

// Columns written together when a column family is built, so that the grid
// is read row by row instead of with a stride of a whole row per point.
constexpr int kColumnBand = 64;

// True when the arguments describe a grid of at least one point whose size
// matches the array.
bool IsGridShape(int rows, int columns, const ON_3dPointArray& points) {
    if (rows < 1 || columns < 1) return false;
    // The product is taken in 64 bits because two valid ints can overflow one: 65536 by 65536 is
    // 2^32. Once it equals points.Count(), index products such as r * columns are known to fit an
    // int.
    return static_cast<std::int64_t>(rows) * columns == points.Count();
}

// True when row r ends where it starts (column columns - 1 equals column 0).
bool IsRowClosed(const ON_3dPointArray& points, int columns, int r) {
    const int first = r * columns;
    // A single column would be compared with itself and pass as closed, hence columns > 1. The
    // comparison is exact, with no tolerance, so a ring whose ends differ by rounding counts as
    // open.
    return columns > 1 && points[first] == points[first + columns - 1];
}

}  // namespace

int TLVPoint::PointMatrixToMesh(int rows, int columns, const ON_3dPointArray& points, ON_Mesh& mesh,
                                const ON_ProgressCallback& progress) {
    // Clearing comes before the shape check so that a refused grid leaves an empty mesh. It also
    // means `points` must not be this mesh's own m_dV, which would be emptied before it is read.
    mesh.Destroy();
    if (!IsGridShape(rows, columns, points)) return 0;
    if (HasMissingPoint(points)) {
        GridWithHolesToMesh(rows, columns, points, mesh, progress);
        return 1;
    }

    // The grid's doubles are the vertices; the floats follow from them when read.
    mesh.m_dV = points;

    const int faceCount = (rows - 1) * (columns - 1);
    // A single row or column has vertices but no cells; leaving here also keeps rows - 1 above
    // zero in the progress total below.
    if (faceCount == 0) return 1;
    mesh.m_F.SetCapacity(static_cast<std::size_t>(faceCount));
    for (int r = 0; r + 1 < rows; ++r) {
        const int row = r * columns;
        const int next = row + columns;
        for (int c = 0; c + 1 < columns; ++c) {
            ON_MeshFace& face = mesh.m_F.AppendNew();
            // The corners go around the cell, not row by row, or the quad would cross itself. With
            // 4 columns, cell (1, 2) has row = 4 and next = 8, giving 6, 7, 11, 10.
            face.vi[0] = row + c;
            face.vi[1] = row + c + 1;
            face.vi[2] = next + c + 1;
            face.vi[3] = next + c;
        }
        ON_ReportProgress(progress, static_cast<std::size_t>(r) + 1, static_cast<std::size_t>(rows) - 1);
    }
    return 1;
}

int TLVPoint::PointMatrixToPolylines(int rows, int columns, const ON_3dPointArray& points,
                                     ON_ClassArray<ON_Polyline>& first, ON_ClassArray<ON_Polyline>& second,
                                     const ON_ProgressCallback& progress) {
    first.Destroy();
    second.Destroy();
    if (!IsGridShape(rows, columns, points)) return 0;
    if (HasMissingPoint(points)) {
        GridWithHolesToPolylines(rows, columns, points, first, second, progress);
        return 1;
    }
    // Half of the work is the rows, half the columns.
    const std::size_t total = 2 * static_cast<std::size_t>(rows);

    if (columns > 1) {
        first.SetCapacity(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            ON_Polyline& row = first.AppendNew();
            row.Append(columns, points.Array() + static_cast<std::size_t>(r) * columns);
            ON_ReportProgress(progress, static_cast<std::size_t>(r) + 1, total);
        }
    }

    if (rows > 1) {
        // One open row is enough to keep the last column, since its end point then appears in no
        // other column.
        bool allClosed = columns > 1;
        for (int r = 0; r < rows && allClosed; ++r) allClosed = IsRowClosed(points, columns, r);
        const int columnCount = allClosed ? columns - 1 : columns;
        second.SetCapacity(static_cast<std::size_t>(columnCount));
        // All column polylines must exist before the bands are filled, because the loop below
        // appends to them by index, one point per grid row.
        for (int c = 0; c < columnCount; ++c) second.AppendNew().SetCapacity(static_cast<std::size_t>(rows));
        // A band of columns at a time, so that the grid is read row by row.
        for (int band = 0; band < columnCount; band += kColumnBand) {
            const int end = std::min(band + kColumnBand, columnCount);
            for (int r = 0; r < rows; ++r) {
                const ON_3dPoint* row = points.Array() + static_cast<std::size_t>(r) * columns;
                for (int c = band; c < end; ++c) second[c].Append(row[c]);
            }
            // Multiplying before dividing keeps the integer steps fine: 10 rows and 150 columns
            // report 14, 18 and 20 of 20. The last band has end == columnCount, so it lands
            // exactly on the total.
            ON_ReportProgress(progress, rows + static_cast<std::size_t>(end) * rows / columnCount, total);
        }
    }
    return 1;
}

int TLVPoint::PointMatrixToLines(int rows, int columns, const ON_3dPointArray& points, ON_ClassArray<ON_Line>& first,
                                 ON_ClassArray<ON_Line>& second, const ON_ProgressCallback& progress) {
    first.Destroy();
    second.Destroy();
    if (!IsGridShape(rows, columns, points)) return 0;
    if (HasMissingPoint(points)) {
        GridWithHolesToLines(rows, columns, points, first, second, progress);
        return 1;
    }
    // Half of the work is the rows, half the columns.
    const std::size_t total = 2 * static_cast<std::size_t>(rows);

    if (columns > 1) {
        first.SetCapacity(static_cast<std::size_t>(rows) * (columns - 1));
        for (int r = 0; r < rows; ++r) {
            const int row = r * columns;
            for (int c = 0; c + 1 < columns; ++c) first.Append(ON_Line(points[row + c], points[row + c + 1]));
            ON_ReportProgress(progress, static_cast<std::size_t>(r) + 1, total);
        }
    }

    if (rows > 1) {
        // The last column's segment from row r to r + 1 repeats column 0's
        // when both rows are closed.
        const int last = columns - 1;
        int seamRepeats = 0;
        bool previousClosed = last > 0 && IsRowClosed(points, columns, 0);
        for (int r = 1; r < rows && last > 0; ++r) {
            const bool closed = IsRowClosed(points, columns, r);
            // A seam segment is a repeat only when both its rows are closed. With 4 rows of 5
            // columns and only the last row open, two of the three seam segments repeat, so 3 * 5
            // - 2 = 13 segments remain.
            if (previousClosed && closed) ++seamRepeats;
            previousClosed = closed;
        }
        const int segmentCount = (rows - 1) * columns - seamRepeats;
        second.SetCapacity(static_cast<std::size_t>(segmentCount));
        // The count is set up front because the bands fill the columns out of order, by index.
        // Every slot must then be written: the band loop fills all but the seam column, the loop
        // after it the rest.
        second.SetCount(segmentCount);
        // Column c's segments start at index c * (rows - 1); the seam column
        // comes last, so leaving some of its segments out moves nothing else.
        // A band of columns at a time, so that the grid is read row by row.
        for (int band = 0; band < columns; band += kColumnBand) {
            const int end = std::min(band + kColumnBand, columns);
            for (int r = 0; r + 1 < rows; ++r) {
                const ON_3dPoint* here = points.Array() + static_cast<std::size_t>(r) * columns;
                const ON_3dPoint* below = here + columns;
                for (int c = band; c < end; ++c) {
                    // In a one-column grid last is 0 and that column is no seam, so it is written
                    // here and the seam loop is skipped.
                    if (c == last && last > 0) continue;
                    second[c * (rows - 1) + r] = ON_Line(here[c], below[c]);
                }
            }
            ON_ReportProgress(progress, rows + static_cast<std::size_t>(end) * rows / columns, total);
        }
        if (last > 0) {
            int next = last * (rows - 1);
            for (int r = 0; r + 1 < rows; ++r) {
                // This must be the same condition that counted seamRepeats, or `next` would stop
                // short of segmentCount or run past it. In the 4 by 5 example the seam starts at 4
                // * 3 = 12 and only r = 2 is written, at index 12.
                if (IsRowClosed(points, columns, r) && IsRowClosed(points, columns, r + 1)) continue;
                second[next++] = ON_Line(points[r * columns + last], points[(r + 1) * columns + last]);
            }
        }
    }
    return 1;
}

int TLVPoint::PointMatrixToMesh(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut,
                                ON_Mesh& mesh, const ON_ProgressCallback& progress) {
    std::vector<char> cutCells;
    // The shape is tested first so that CutCells never sees an array that does not match rows and
    // columns.
    if (!IsGridShape(rows, columns, points) || !CutCells(rows, columns, points, cut, cutCells))
        return PointMatrixToMesh(rows, columns, points, mesh, progress);
    mesh.Destroy();
    GridWithHolesToMesh(rows, columns, points, mesh, progress, &cutCells);
    return 1;
}

int TLVPoint::PointMatrixToPolylines(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut,
                                     ON_ClassArray<ON_Polyline>& first, ON_ClassArray<ON_Polyline>& second,
                                     const ON_ProgressCallback& progress) {
    if (!IsGridShape(rows, columns, points) || !HasJump(rows, columns, points, cut))
        return PointMatrixToPolylines(rows, columns, points, first, second, progress);
    first.Destroy();
    second.Destroy();
    // The cut itself is passed on here, whereas the mesh overload passes the cells already marked
    // by CutCells.
    GridWithHolesToPolylines(rows, columns, points, first, second, progress, &cut);
    return 1;
}

int TLVPoint::PointMatrixToLines(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut,
                                 ON_ClassArray<ON_Line>& first, ON_ClassArray<ON_Line>& second,
                                 const ON_ProgressCallback& progress) {
    if (!IsGridShape(rows, columns, points) || !HasJump(rows, columns, points, cut))
        return PointMatrixToLines(rows, columns, points, first, second, progress);
    first.Destroy();
    second.Destroy();
    GridWithHolesToLines(rows, columns, points, first, second, progress, &cut);
    return 1;
}

int TLVPoint::PointMatrixToNurbsCurves(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut,
                                       ON_ClassArray<ON_NurbsCurve>& first, ON_ClassArray<ON_NurbsCurve>& second,
                                       const ON_ProgressCallback& progress) {
    if (!IsGridShape(rows, columns, points) || !HasJump(rows, columns, points, cut))
        return PointMatrixToNurbsCurves(rows, columns, points, first, second, progress);
    first.Destroy();
    second.Destroy();
    if (GridWithHolesToNurbsCurves(rows, columns, points, first, second, progress, &cut)) return 1;
    // A failed fit may have left curves behind, so both families are cleared again to make the
    // result 0 come with empty outputs.
    first.Destroy();
    second.Destroy();
    return 0;
}

int TLVPoint::PointsInNoFace(int rows, int columns, const ON_3dPointArray& points) {
    if (!IsGridShape(rows, columns, points)) return 0;
    const std::size_t width = static_cast<std::size_t>(columns);
    std::vector<char> used(points.Count(), 0);
    for (int r = 0; r + 1 < rows; ++r)
        for (std::size_t c = 0; c + 1 < width; ++c) {
            const std::size_t corner[4] = {r * width + c, r * width + c + 1, (r + 1) * width + c + 1,
                                           (r + 1) * width + c};
            int present = 0;
            for (std::size_t k : corner) present += !IsMissingPoint(points[static_cast<int>(k)]);
            // Three present corners are enough for a face. All four are then marked, the missing
            // one too, which is harmless because the final count skips missing points.
            if (present < 3) continue;
            for (std::size_t k : corner) used[k] = 1;
        }
    int alone = 0;
    // In a 2 by 3 grid missing (0, 0) and (0, 1), the left cell has two present corners and the
    // right one three, so only (1, 0) is counted. With one row or column no cell is visited and
    // every present point counts.
    for (int i = 0; i < points.Count(); ++i) alone += !used[static_cast<std::size_t>(i)] && !IsMissingPoint(points[i]);
    return alone;
}
