#include "grid_holes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fit_threads.h"

static_assert(sizeof(ON_3dPoint) == 3 * sizeof(double), "a grid of points is read as x, y, z doubles");
#include "nurbs_interpolation.h"

namespace {

// Below this many points, fitting curves is not worth a thread.
constexpr std::int64_t kParallelPoints = 20000;

// One row or column of the grid: `length` points, `stride` apart.
struct GridLine {
    const ON_3dPoint* first = nullptr;
    std::size_t stride = 1;
    int length = 0;

    const ON_3dPoint& operator[](int i) const { return first[static_cast<std::size_t>(i) * stride]; }

    // Its first and last points are present and equal: a closed ring.
    bool IsClosed() const { return length > 1 && !IsMissingPoint((*this)[0]) && (*this)[0] == (*this)[length - 1]; }
};

GridLine Row(const ON_3dPoint* grid, int columns, int r) {
    return {grid + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns), 1, columns};
}

GridLine Column(const ON_3dPoint* grid, int rows, int columns, int c) {
    return {grid + c, static_cast<std::size_t>(columns), rows};
}

// True when the last column repeats column 0 point for point, so that the
// column family leaves it out.
bool LastColumnRepeatsFirst(int rows, int columns, const ON_3dPoint* grid) {
    if (columns < 2) return false;
    for (int r = 0; r < rows; ++r) {
        const GridLine row = Row(grid, columns, r);
        if (row[0] != row[columns - 1]) return false;
    }
    return true;
}

// Consecutive present points of one line: `count` of them from position
// `start`. The positions of a ring (`period` > 0) go round: position p is
// the point p modulo `period`, and position 0 is the point at `seam`, the
// first or the last of the line (which repeats the first).
struct Run {
    GridLine line;
    int start = 0;
    int count = 0;
    int period = 0;
    int seam = 0;

    int Length() const { return count; }
    // The index in the line of the run's k-th point.
    int Index(int k) const {
        if (period == 0) return start + k;
        const int p = (start + k) % period;
        return p == 0 ? seam : p;
    }
    // True when the run's points are those that lie one after the other in
    // the line from `start`.
    bool Contiguous() const {
        if (period == 0) return true;
        if (start == 0 && seam != 0) return false;
        if (start + count <= period) return true;
        return start + count == period + 1 && (seam == period || line.IsClosed());
    }

    // Appends the run's points to `out` (an ON_3dPointArray or an ON_Polyline).
    void AppendTo(ON_3dPointArray& out) const {
        if (line.stride == 1 && Contiguous()) {
            out.Append(count, line.first + start);
            return;
        }
        for (int k = 0; k < count; ++k) out.Append(line[Index(k)]);
    }
};

// How the lines of one family close. A line is a ring when its first and
// last points are present and equal. When every line of the family whose
// first and last points are both present is a ring (and there is such a
// line), the family goes round, and so does a line whose first or last
// point is missing: its seam is where it wraps, whichever of the two points
// was measured.
struct Closing {
    bool familyCloses = false;

    bool IsRing(const GridLine& line) const {
        if (line.IsClosed()) return true;
        return familyCloses && line.length > 2 && (IsMissingPoint(line[0]) || IsMissingPoint(line[line.length - 1]));
    }
};

template <class LineAt>
Closing FamilyClosing(int count, LineAt lineAt) {
    Closing closing;
    for (int i = 0; i < count; ++i) {
        const GridLine line = lineAt(i);
        if (line.length < 2 || IsMissingPoint(line[0]) || IsMissingPoint(line[line.length - 1])) continue;
        if (line[0] != line[line.length - 1]) return Closing{};
        closing.familyCloses = true;
    }
    return closing;
}

// Appends the runs of two or more points of `line` to `runs`, in the order
// of their first points; on a ring with a gap the run through its seam comes
// last, and on a complete ring the one run goes once round and ends where it
// starts.
void AppendRuns(const GridLine& line, const Closing& closing, const ON_JumpCut* cut, std::vector<Run>& pieces,
                std::vector<Run>& runs) {
    pieces.clear();
    // Two neighbouring points of the line (indices I and J) that a run joins:
    // both present, and no jump between them.
    auto joins = [&line, cut](int i, int j) {
        if (IsMissingPoint(line[i]) || IsMissingPoint(line[j])) return false;
        if (!cut) return true;
        auto point = [&line](int k) -> const double* {
            return k < 0 || k >= line.length || IsMissingPoint(line[k]) ? nullptr : &line[k].x;
        };
        const bool inOrder = j == i + 1;
        return cut->Joins(inOrder ? point(i - 1) : nullptr, &line[i].x, &line[j].x, inOrder ? point(j + 1) : nullptr);
    };
    if (!closing.IsRing(line)) {
        for (int i = 0; i < line.length;) {
            if (IsMissingPoint(line[i])) {
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < line.length && joins(end - 1, end)) ++end;
            pieces.push_back(Run{line, i, end - i, 0, 0});
            i = end;
        }
    } else {
        const int period = line.length - 1;
        const int seam = IsMissingPoint(line[0]) ? period : 0;
        auto index = [&](int p) { return p == 0 ? seam : p; };
        auto present = [&](int p) { return !IsMissingPoint(line[index(p)]); };
        // Whether position p and the next are joined.
        // The point after the last position is the seam's: the line's last
        // point where it was measured, else its first.
        const int wrap = IsMissingPoint(line[period]) ? seam : period;
        auto joined = [&](int p) { return joins(index(p), p + 1 == period ? wrap : index(p + 1)); };
        int gap = -1;  // the first position after which the ring breaks
        for (int p = 0; p < period && gap < 0; ++p) {
            if (!joined(p)) gap = p;
        }
        if (gap < 0) {
            pieces.push_back(Run{line, 0, period + 1, period, seam});
        } else {
            // From just after a break once round: every run starts after a break.
            for (int k = 1; k <= period;) {
                const int p = (gap + k) % period;
                if (!present(p)) {
                    ++k;
                    continue;
                }
                int length = 1;
                while (k + length <= period && joined((gap + k + length - 1) % period)) ++length;
                pieces.push_back(Run{line, p, length, period, seam});
                k += length;
            }
            // The run through the seam (it may start on it) last.
            auto key = [period](const Run& run) { return run.start == 0 ? period : run.start; };
            std::sort(pieces.begin(), pieces.end(), [&](const Run& x, const Run& y) { return key(x) < key(y); });
        }
    }
    for (const Run& run : pieces) {
        if (run.Length() >= 2) runs.push_back(run);
    }
}

// The runs of every row of the grid, row by row.
std::vector<Run> RowRuns(int rows, int columns, const ON_3dPoint* grid, const ON_JumpCut* cut) {
    std::vector<Run> runs;
    std::vector<Run> pieces;
    const Closing closing = FamilyClosing(rows, [&](int r) { return Row(grid, columns, r); });
    for (int r = 0; r < rows; ++r) AppendRuns(Row(grid, columns, r), closing, cut, pieces, runs);
    return runs;
}

// The runs of the columns, column by column; the last column is left out
// when it repeats column 0.
std::vector<Run> ColumnRuns(int rows, int columns, const ON_3dPoint* grid, const ON_JumpCut* cut) {
    std::vector<Run> runs;
    std::vector<Run> pieces;
    const int columnCount = LastColumnRepeatsFirst(rows, columns, grid) ? columns - 1 : columns;
    const Closing closing = FamilyClosing(columnCount, [&](int c) { return Column(grid, rows, columns, c); });
    for (int c = 0; c < columnCount; ++c) AppendRuns(Column(grid, rows, columns, c), closing, cut, pieces, runs);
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

// Fits one curve per run into `out`, on every core; the curves are
// independent, so the result is that of one after the other. Runs whose
// points cannot be fitted leave no curve.
void FitRuns(const std::vector<Run>& runs, ON_ClassArray<ON_NurbsCurve>& out, const ON_ProgressCallback& progress,
             std::size_t done, std::size_t total) {
    const int count = static_cast<int>(runs.size());
    std::vector<char> fitted(runs.size(), 0);
    std::int64_t points = 0;
    for (const Run& run : runs) points += run.Length();
    out.SetCapacity(runs.size());
    out.SetCount(count);
    on_cores::ParallelFor(
        count, FitThreads(points >= kParallelPoints),
        [&](int i) {
            const Run& run = runs[static_cast<std::size_t>(i)];
            const ON_3dPoint* sequence = run.line.first + run.start;
            ON_3dPointArray gathered;
            if (!run.Contiguous() || run.line.stride != 1) {
                gathered.SetCapacity(static_cast<std::size_t>(run.Length()));
                run.AppendTo(gathered);
                sequence = gathered.Array();
            }
            fitted[static_cast<std::size_t>(i)] = InterpolatePoints(sequence, run.Length(), out[i]);
        },
        [&](int finished) { ON_ReportProgress(progress, done + static_cast<std::size_t>(finished), total); });
    // Close the ranks of the curves that could be fitted.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (!fitted[static_cast<std::size_t>(i)]) continue;
        if (kept != i) out[kept] = std::move(out[i]);
        ++kept;
    }
    out.SetCount(kept);
    ON_ReportProgress(progress, done + runs.size(), total);
}

// Which points of row r are missing.
void MissingPoints(const ON_3dPoint* grid, int columns, int r, std::vector<char>& missing) {
    const GridLine row = Row(grid, columns, r);
    for (int c = 0; c < columns; ++c) missing[static_cast<std::size_t>(c)] = IsMissingPoint(row[c]);
}

// Which cells between two point rows give a face: those with at most one
// corner missing.
void FaceCells(const std::vector<char>& top, const std::vector<char>& bottom, std::vector<char>& cells) {
    for (std::size_t c = 0; c + 1 < top.size(); ++c) cells[c] = top[c] + top[c + 1] + bottom[c + 1] + bottom[c] <= 1;
}

// Marks in CUT (one per cell, row by row, columns - 1 a row) the cells with
// an edge across a jump: one of its four sides, or the diagonal of a
// triangle, between two present corners. Each side is weighed once. True
// when some cell is marked.
bool MarkCutCells(const ON_3dPoint* grid, int rows, int columns, const ON_JumpCut& cut, std::vector<char>& marked) {
    const double* xyz = &grid[0].x;
    const std::size_t width = static_cast<std::size_t>(columns);
    auto across = [&](long long a, long long b) {
        if (IsMissingPoint(grid[a]) || IsMissingPoint(grid[b])) return false;
        return !cut.JoinsInGrid(xyz, rows, columns, a, b, [](const double* p) { return p[0] == ON_UNSET_VALUE; });
    };
    marked.assign(rows > 1 && columns > 1 ? (static_cast<std::size_t>(rows) - 1) * (width - 1) : 0, 0);
    std::vector<char> topSides(width), bottomSides(width), upright(width);
    bool any = false;
    for (int r = 0; r + 1 < rows; ++r) {
        const long long top = static_cast<long long>(r) * columns;
        if (r == 0)
            for (int c = 0; c + 1 < columns; ++c) topSides[c] = across(top + c, top + c + 1);
        for (int c = 0; c + 1 < columns; ++c) bottomSides[c] = across(top + columns + c, top + columns + c + 1);
        for (int c = 0; c < columns; ++c) upright[c] = across(top + c, top + columns + c);
        char* cells = marked.data() + static_cast<std::size_t>(r) * (width - 1);
        for (int c = 0; c + 1 < columns; ++c) {
            bool cutCell = topSides[c] || bottomSides[c] || upright[c] || upright[c + 1];
            // A triangle's third side is a diagonal: the corners on either side of the missing one.
            const long long corner[4] = {top + c, top + c + 1, top + columns + c + 1, top + columns + c};
            for (int k = 0; k < 4 && !cutCell; ++k) {
                if (IsMissingPoint(grid[corner[k]])) cutCell = across(corner[(k + 3) % 4], corner[(k + 1) % 4]);
            }
            cells[c] = cutCell;
            any = any || cutCell;
        }
        std::swap(topSides, bottomSides);
    }
    return any;
}

// Which points of a row a face uses: present points at a corner of a face
// cell of the cell row above (`above`, none for the first row) or below
// (`below`, none for the last row).
void UsedPoints(const std::vector<char>& missing, const std::vector<char>* above, const std::vector<char>* below,
                std::vector<char>& used) {
    const std::size_t columns = missing.size();
    for (std::size_t c = 0; c < columns; ++c) {
        bool touched = false;
        for (const std::vector<char>* cells : {above, below}) {
            if (cells) touched = touched || (c > 0 && (*cells)[c - 1]) || (c + 1 < columns && (*cells)[c]);
        }
        used[c] = touched && !missing[c];
    }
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

bool CutCells(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut, std::vector<char>& cells) {
    return MarkCutCells(points.Array(), rows, columns, cut, cells);
}

bool HasJump(int rows, int columns, const ON_3dPointArray& points, const ON_JumpCut& cut) {
    const ON_3dPoint* grid = points.Array();
    auto across = [&](long long a, long long b) {
        if (IsMissingPoint(grid[a]) || IsMissingPoint(grid[b])) return false;
        return !cut.JoinsInGrid(&grid[0].x, rows, columns, a, b,
                                [](const double* p) { return p[0] == ON_UNSET_VALUE; });
    };
    for (long long r = 0; r < rows; ++r) {
        const long long row = r * columns;
        for (long long c = 0; c + 1 < columns; ++c) {
            if (across(row + c, row + c + 1)) return true;
        }
        if (r + 1 == rows) continue;
        for (long long c = 0; c < columns; ++c) {
            if (across(row + c, row + c + columns)) return true;
        }
    }
    return false;
}

void GridWithHolesToMesh(int rows, int columns, const ON_3dPointArray& points, ON_Mesh& mesh,
                         const ON_ProgressCallback& progress, const std::vector<char>* cutCells) {
    const ON_3dPoint* grid = points.Array();
    const std::size_t total = 2 * static_cast<std::size_t>(rows);
    // Three point rows and two cell rows at a time, so that nothing of the
    // grid's size is set aside but the mesh itself.
    const std::size_t width = static_cast<std::size_t>(columns);
    std::vector<char> previous(width), current(width), next(width);  // missing points of rows r - 1, r, r + 1
    std::vector<char> above(width), below(width);                    // face cells of cell rows r - 1, r
    std::vector<char> used(width);
    std::vector<int> vertexAbove(width), vertexBelow(width);  // vertices of point rows r - 1, r

    // Steps through the point rows: on return, `current` and `next` hold the
    // missing points of rows r and r + 1, `below` the face cells of cell row
    // r and `used` the points of row r that a face uses.
    auto step = [&](int r) {
        std::swap(previous, current);
        std::swap(current, next);
        std::swap(above, below);
        if (r == 0) MissingPoints(grid, columns, 0, current);
        if (r + 1 < rows) {
            MissingPoints(grid, columns, r + 1, next);
            FaceCells(current, next, below);
            if (cutCells) {
                const char* cells = cutCells->data() + static_cast<std::size_t>(r) * (width - 1);
                for (std::size_t c = 0; c + 1 < width; ++c) below[c] = below[c] && !cells[c];
            }
        }
        UsedPoints(current, r > 0 ? &above : nullptr, r + 1 < rows ? &below : nullptr, used);
    };

    // Count the faces and the points they use.
    std::size_t faceCount = 0;
    std::size_t vertexCount = 0;
    for (int r = 0; r < rows; ++r) {
        step(r);
        if (r + 1 < rows) faceCount += static_cast<std::size_t>(std::count(below.begin(), below.end() - 1, 1));
        vertexCount += static_cast<std::size_t>(std::count(used.begin(), used.end(), 1));
        ON_ReportProgress(progress, static_cast<std::size_t>(r) + 1, total);
    }

    // The used points become the vertices in grid order; each cell row's
    // faces follow as soon as the vertices of both its point rows are known.
    // The grid's doubles are the vertices; the floats follow from them when read.
    mesh.m_dV.SetCapacity(vertexCount);
    mesh.m_F.SetCapacity(faceCount);
    int nextVertex = 0;
    for (int r = 0; r < rows; ++r) {
        std::swap(vertexAbove, vertexBelow);
        step(r);
        const ON_3dPoint* row = grid + static_cast<std::size_t>(r) * width;
        for (std::size_t c = 0; c < width; ++c) {
            if (!used[c]) continue;
            vertexBelow[c] = nextVertex++;
            mesh.m_dV.Append(row[c]);
        }
        if (r == 0) continue;
        // Cell row r - 1: its present corners in turning order.
        for (std::size_t c = 0; c + 1 < width; ++c) {
            if (!above[c]) continue;
            const int vertex[4] = {vertexAbove[c], vertexAbove[c + 1], vertexBelow[c + 1], vertexBelow[c]};
            const char missing[4] = {previous[c], previous[c + 1], current[c + 1], current[c]};
            int present[4];
            int count = 0;
            for (int k = 0; k < 4; ++k) {
                if (!missing[k]) present[count++] = vertex[k];
            }
            ON_MeshFace& face = mesh.m_F.AppendNew();
            for (int k = 0; k < 4; ++k) face.vi[k] = present[k < count ? k : 2];
        }
        ON_ReportProgress(progress, static_cast<std::size_t>(rows) + static_cast<std::size_t>(r) + 1, total);
    }
}

void GridWithHolesToPolylines(int rows, int columns, const ON_3dPointArray& points, ON_ClassArray<ON_Polyline>& first,
                              ON_ClassArray<ON_Polyline>& second, const ON_ProgressCallback& progress,
                              const ON_JumpCut* cut) {
    const ON_3dPoint* grid = points.Array();
    AppendPolylines(RowRuns(rows, columns, grid, cut), first);
    ON_ReportProgress(progress, 1, 2);
    AppendPolylines(ColumnRuns(rows, columns, grid, cut), second);
    ON_ReportProgress(progress, 2, 2);
}

void GridWithHolesToLines(int rows, int columns, const ON_3dPointArray& points, ON_ClassArray<ON_Line>& first,
                          ON_ClassArray<ON_Line>& second, const ON_ProgressCallback& progress, const ON_JumpCut* cut) {
    const ON_3dPoint* grid = points.Array();
    // Grid points A and B, both present and no jump between them.
    auto joined = [&](long long a, long long b) {
        if (IsMissingPoint(grid[a]) || IsMissingPoint(grid[b])) return false;
        return !cut || cut->JoinsInGrid(&grid[0].x, rows, columns, a, b,
                                        [](const double* p) { return p[0] == ON_UNSET_VALUE; });
    };
    std::vector<char> closed(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) closed[static_cast<std::size_t>(r)] = Row(grid, columns, r).IsClosed();
    // The last column's segment between two closed rows is column 0's.
    const int last = columns - 1;
    auto repeated = [&](int c, int r) {
        return c == last && last > 0 && closed[static_cast<std::size_t>(r)] && closed[static_cast<std::size_t>(r) + 1];
    };

    // Count both families row by row, then fill them.
    std::size_t rowSegments = 0;
    std::size_t columnSegments = 0;
    for (int r = 0; r < rows; ++r) {
        const long long at = static_cast<long long>(r) * columns;
        for (int c = 0; c + 1 < columns; ++c) rowSegments += joined(at + c, at + c + 1);
        if (r + 1 == rows) continue;
        for (int c = 0; c < columns; ++c) columnSegments += joined(at + c, at + columns + c) && !repeated(c, r);
    }

    first.SetCapacity(rowSegments);
    for (int r = 0; r < rows; ++r) {
        const GridLine row = Row(grid, columns, r);
        const long long at = static_cast<long long>(r) * columns;
        for (int c = 0; c + 1 < columns; ++c) {
            if (joined(at + c, at + c + 1)) first.Append(ON_Line(row[c], row[c + 1]));
        }
    }
    ON_ReportProgress(progress, 1, 2);

    second.SetCapacity(columnSegments);
    for (int c = 0; c < columns; ++c) {
        const GridLine column = Column(grid, rows, columns, c);
        for (int r = 0; r + 1 < rows; ++r) {
            const long long at = static_cast<long long>(r) * columns + c;
            if (joined(at, at + columns) && !repeated(c, r)) second.Append(ON_Line(column[r], column[r + 1]));
        }
    }
    ON_ReportProgress(progress, 2, 2);
}

bool GridWithHolesToNurbsCurves(int rows, int columns, const ON_3dPointArray& points,
                                ON_ClassArray<ON_NurbsCurve>& first, ON_ClassArray<ON_NurbsCurve>& second,
                                const ON_ProgressCallback& progress, const ON_JumpCut* cut) {
    const ON_3dPoint* grid = points.Array();
    for (int i = 0; i < points.Count(); ++i) {
        if (!IsMissingPoint(grid[i]) && !grid[i].IsValid()) return false;
    }
    const std::vector<Run> rowRuns = RowRuns(rows, columns, grid, cut);
    const std::vector<Run> columnRuns = ColumnRuns(rows, columns, grid, cut);
    const std::size_t total = rowRuns.size() + columnRuns.size();
    FitRuns(rowRuns, first, progress, 0, total);
    FitRuns(columnRuns, second, progress, rowRuns.size(), total);
    return true;
}
