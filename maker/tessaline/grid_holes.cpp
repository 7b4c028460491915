#include "grid_holes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "grid_progress.h"
#include "nurbs_interpolation.h"
#include "parallel_for.h"

namespace {

// Side of the square blocks in which the grid is transposed, so that both the
// reads and the writes stay within a few pages at a time.
constexpr int kTransposeBlock = 64;
// Below this many points, fitting curves is not worth a thread.
constexpr std::int64_t kParallelPoints = 20000;

// The grid in column-major order: column c is the `rows` points from c * rows.
std::vector<ON_3dPoint> Transposed(int rows, int columns, const ON_3dPoint* grid) {
    std::vector<ON_3dPoint> columnMajor(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    for (int rowBlock = 0; rowBlock < rows; rowBlock += kTransposeBlock) {
        const int rowEnd = std::min(rowBlock + kTransposeBlock, rows);
        for (int columnBlock = 0; columnBlock < columns; columnBlock += kTransposeBlock) {
            const int columnEnd = std::min(columnBlock + kTransposeBlock, columns);
            for (int r = rowBlock; r < rowEnd; ++r) {
                const ON_3dPoint* row = grid + static_cast<std::size_t>(r) * columns;
                for (int c = columnBlock; c < columnEnd; ++c) columnMajor[static_cast<std::size_t>(c) * rows + r] = row[c];
            }
        }
    }
    return columnMajor;
}

// A row or column of `length` points whose first and last are present and equal.
bool IsClosedLine(const ON_3dPoint* line, int length) {
    return length > 1 && !IsMissingPoint(line[0]) && line[0] == line[length - 1];
}

// True when the last column repeats column 0 point for point, so that the
// column family leaves it out.
bool LastColumnRepeatsFirst(int rows, int columns, const ON_3dPoint* grid) {
    if (columns < 2) return false;
    for (int r = 0; r < rows; ++r) {
        const ON_3dPoint* row = grid + static_cast<std::size_t>(r) * columns;
        if (row[0] != row[columns - 1]) return false;
    }
    return true;
}

// Consecutive present points of one line: `count` from position `start`,
// then, across the seam of a closed line, `wrapCount` from position 1.
struct Run {
    const ON_3dPoint* line = nullptr;
    int start = 0;
    int count = 0;
    int wrapCount = 0;

    int Length() const { return count + wrapCount; }

    // Appends the run's points to `out` (an ON_3dPointArray or an ON_Polyline).
    void AppendTo(ON_3dPointArray& out) const {
        out.Append(count, line + start);
        if (wrapCount > 0) out.Append(wrapCount, line + 1);
    }
};

// Appends the runs of two or more points of the `length` points at `line` to
// `runs`, in line order; a run across the seam of a closed line comes last.
// `pieces` is scratch space.
void AppendRuns(const ON_3dPoint* line, int length, std::vector<Run>& pieces, std::vector<Run>& runs) {
    pieces.clear();
    for (int i = 0; i < length;) {
        if (IsMissingPoint(line[i])) {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < length && !IsMissingPoint(line[end])) ++end;
        pieces.push_back(Run{line, i, end - i, 0});
        i = end;
    }
    // A ring with a gap: its last piece ends on the closing point, which
    // repeats the first, and goes on with the first piece's other points.
    if (pieces.size() > 1 && IsClosedLine(line, length)) {
        pieces.back().wrapCount = pieces.front().count - 1;
        pieces.erase(pieces.begin());
    }
    for (const Run& run : pieces) {
        if (run.Length() >= 2) runs.push_back(run);
    }
}

// The runs of every row of the grid, row by row.
std::vector<Run> RowRuns(int rows, int columns, const ON_3dPoint* grid) {
    std::vector<Run> runs;
    std::vector<Run> pieces;
    for (int r = 0; r < rows; ++r) AppendRuns(grid + static_cast<std::size_t>(r) * columns, columns, pieces, runs);
    return runs;
}

// The runs of the first `columnCount` columns of the column-major grid.
std::vector<Run> ColumnRuns(int rows, int columnCount, const std::vector<ON_3dPoint>& columnMajor) {
    std::vector<Run> runs;
    std::vector<Run> pieces;
    for (int c = 0; c < columnCount; ++c)
        AppendRuns(columnMajor.data() + static_cast<std::size_t>(c) * rows, rows, pieces, runs);
    return runs;
}

void AppendPolylines(const std::vector<Run>& runs, ON_ClassArray<ON_Polyline>& out) {
    out.SetCapacity(runs.size());
    for (const Run& run : runs) {
        ON_Polyline& polyline = out.AppendNew();
        polyline.SetCapacity(static_cast<std::size_t>(run.Length()));
        run.AppendTo(polyline);
    }
}

// Fits one curve per run, on every core; the curves are independent, so the
// result is that of one after the other. Appends those that could be fitted.
void FitRuns(const std::vector<Run>& runs, ON_ClassArray<ON_NurbsCurve>& out, GridProgress& progress, std::size_t done,
             std::size_t total) {
    std::vector<ON_NurbsCurve> curves(runs.size());
    std::vector<char> fitted(runs.size(), 0);
    std::int64_t points = 0;
    for (const Run& run : runs) points += run.Length();
    ParallelFor(
        static_cast<int>(runs.size()), points >= kParallelPoints,
        [&](int i) {
            const Run& run = runs[static_cast<std::size_t>(i)];
            const ON_3dPoint* sequence = run.line + run.start;
            ON_3dPointArray joined;
            if (run.wrapCount > 0) {
                joined.SetCapacity(static_cast<std::size_t>(run.Length()));
                run.AppendTo(joined);
                sequence = joined.Array();
            }
            fitted[static_cast<std::size_t>(i)] =
                InterpolatePoints(sequence, run.Length(), curves[static_cast<std::size_t>(i)]);
        },
        [&](int finished) { progress.Reached(done + static_cast<std::size_t>(finished), total); });
    out.SetCapacity(static_cast<std::size_t>(std::count(fitted.begin(), fitted.end(), 1)));
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (fitted[i]) out.Append(std::move(curves[i]));
    }
    progress.Reached(done + runs.size(), total);
}

// The cell corners (r, c), (r, c+1), (r+1, c+1), (r+1, c), in turning order.
void CellCorners(int columns, int r, int c, int corner[4]) {
    const int row = r * columns;
    const int next = row + columns;
    corner[0] = row + c;
    corner[1] = row + c + 1;
    corner[2] = next + c + 1;
    corner[3] = next + c;
}

// The cell's present corners in turning order; their number is returned.
int PresentCorners(const ON_3dPoint* grid, int columns, int r, int c, int present[4]) {
    int corner[4];
    CellCorners(columns, r, c, corner);
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        if (!IsMissingPoint(grid[corner[k]])) present[count++] = corner[k];
    }
    return count;
}

}  // namespace

bool HasMissingPoint(const ON_3dPointArray& points) {
    const ON_3dPoint* point = points.Array();
    const ON_3dPoint* const end = point + points.Count();
    for (; point != end; ++point) {
        if (IsMissingPoint(*point)) return true;
    }
    return false;
}

void GridWithHolesToMesh(int rows, int columns, const ON_3dPointArray& points, ON_Mesh& mesh) {
    GridProgress progress;
    const ON_3dPoint* grid = points.Array();
    const std::size_t total = 2 * static_cast<std::size_t>(rows);
    // Mark the points a face uses and count the faces.
    std::vector<int> vertexOf(static_cast<std::size_t>(points.Count()), 0);
    std::size_t faceCount = 0;
    int present[4];
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const int count = PresentCorners(grid, columns, r, c, present);
            if (count < 3) continue;
            ++faceCount;
            for (int k = 0; k < count; ++k) vertexOf[static_cast<std::size_t>(present[k])] = 1;
        }
        progress.Reached(static_cast<std::size_t>(r) + 1, total);
    }
    // Number them in grid order; the mesh holds those and no other.
    int used = 0;
    for (int& vertex : vertexOf) vertex = vertex ? used++ : -1;
    mesh.m_V.SetCapacity(static_cast<std::size_t>(used));
    for (int i = 0; i < points.Count(); ++i) {
        if (vertexOf[static_cast<std::size_t>(i)] >= 0) mesh.m_V.Append(ON_3fPoint(grid[i]));
    }
    mesh.m_F.SetCapacity(faceCount);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const int count = PresentCorners(grid, columns, r, c, present);
            if (count < 3) continue;
            ON_MeshFace& face = mesh.m_F.AppendNew();
            for (int k = 0; k < 4; ++k) face.vi[k] = vertexOf[static_cast<std::size_t>(present[k < count ? k : 2])];
        }
        progress.Reached(static_cast<std::size_t>(rows) + static_cast<std::size_t>(r) + 1, total);
    }
}

void GridWithHolesToPolylines(int rows, int columns, const ON_3dPointArray& points, ON_ClassArray<ON_Polyline>& first,
                              ON_ClassArray<ON_Polyline>& second) {
    GridProgress progress;
    const ON_3dPoint* grid = points.Array();
    AppendPolylines(RowRuns(rows, columns, grid), first);
    progress.Reached(1, 2);
    const int columnCount = LastColumnRepeatsFirst(rows, columns, grid) ? columns - 1 : columns;
    AppendPolylines(ColumnRuns(rows, columnCount, Transposed(rows, columns, grid)), second);
    progress.Reached(2, 2);
}

void GridWithHolesToLines(int rows, int columns, const ON_3dPointArray& points, ON_ClassArray<ON_Line>& first,
                          ON_ClassArray<ON_Line>& second) {
    GridProgress progress;
    const ON_3dPoint* grid = points.Array();
    auto present = [](const ON_3dPoint* line, int i) { return !IsMissingPoint(line[i]) && !IsMissingPoint(line[i + 1]); };

    std::size_t rowSegments = 0;
    for (int r = 0; r < rows; ++r) {
        const ON_3dPoint* row = grid + static_cast<std::size_t>(r) * columns;
        for (int c = 0; c + 1 < columns; ++c) rowSegments += present(row, c);
    }
    first.SetCapacity(rowSegments);
    std::vector<char> closed(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const ON_3dPoint* row = grid + static_cast<std::size_t>(r) * columns;
        closed[static_cast<std::size_t>(r)] = IsClosedLine(row, columns);
        for (int c = 0; c + 1 < columns; ++c) {
            if (present(row, c)) first.Append(ON_Line(row[c], row[c + 1]));
        }
    }
    progress.Reached(1, 2);

    // The last column's segment between two closed rows is column 0's.
    const int last = columns - 1;
    auto repeated = [&](int c, int r) {
        return c == last && last > 0 && closed[static_cast<std::size_t>(r)] && closed[static_cast<std::size_t>(r) + 1];
    };
    const std::vector<ON_3dPoint> columnMajor = Transposed(rows, columns, grid);
    std::size_t columnSegments = 0;
    for (int c = 0; c < columns; ++c) {
        const ON_3dPoint* column = columnMajor.data() + static_cast<std::size_t>(c) * rows;
        for (int r = 0; r + 1 < rows; ++r) columnSegments += present(column, r) && !repeated(c, r);
    }
    second.SetCapacity(columnSegments);
    for (int c = 0; c < columns; ++c) {
        const ON_3dPoint* column = columnMajor.data() + static_cast<std::size_t>(c) * rows;
        for (int r = 0; r + 1 < rows; ++r) {
            if (present(column, r) && !repeated(c, r)) second.Append(ON_Line(column[r], column[r + 1]));
        }
    }
    progress.Reached(2, 2);
}

bool GridWithHolesToNurbsCurves(int rows, int columns, const ON_3dPointArray& points,
                                ON_ClassArray<ON_NurbsCurve>& first, ON_ClassArray<ON_NurbsCurve>& second) {
    const ON_3dPoint* grid = points.Array();
    for (int i = 0; i < points.Count(); ++i) {
        if (!IsMissingPoint(grid[i]) && !grid[i].IsValid()) return false;
    }
    GridProgress progress;
    const std::vector<Run> rowRuns = RowRuns(rows, columns, grid);
    const int columnCount = LastColumnRepeatsFirst(rows, columns, grid) ? columns - 1 : columns;
    const std::vector<ON_3dPoint> columnMajor = Transposed(rows, columns, grid);
    const std::vector<Run> columnRuns = ColumnRuns(rows, columnCount, columnMajor);
    const std::size_t total = rowRuns.size() + columnRuns.size();
    FitRuns(rowRuns, first, progress, 0, total);
    FitRuns(columnRuns, second, progress, rowRuns.size(), total);
    return true;
}
