#include "nurbs_interpolation.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "TLVPoint.h"
#include "band_solver.h"
#include "fit_threads.h"
#include "grid_holes.h"

namespace {

// Consecutive points closer than this, relative to the extent of their
// sequence, are one point to the fitting.
constexpr double kDuplicateRelativeDistance = 1e-12;
// The degree of curves through four or more points.
constexpr int kCubic = 3;

// The basis functions of a degree of at most cubic on knot span SPAN at T.
void BasisFunctions(const double* knots, int span, int degree, double t, double* values) {
    double left[kCubic + 1];
    double right[kCubic + 1];
    ON_EvaluateNurbsBasisSpan(knots, span, degree, t, values, left, right);
}

double Extent(const ON_3dPoint* points, int count) {
    ON_3dPoint low = points[0];
    ON_3dPoint high = points[0];
    for (int i = 1; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], points[i][k]);
            high[k] = std::max(high[k], points[i][k]);
        }
    }
    return low.DistanceTo(high);
}

// DISTINCT: the points with consecutive duplicates dropped; for a closed
// sequence also its closing point and any point at its end equal to its start.
void DistinctPoints(const ON_3dPoint* points, int count, bool closed, std::vector<ON_3dPoint>& distinct) {
    distinct.clear();
    const int used = closed ? count - 1 : count;
    const double duplicate = kDuplicateRelativeDistance * Extent(points, count);
    distinct.reserve(static_cast<std::size_t>(used));
    for (int i = 0; i < used; ++i) {
        if (distinct.empty() || distinct.back().DistanceTo(points[i]) > duplicate) distinct.push_back(points[i]);
    }
    if (closed) {
        while (distinct.size() > 1 && distinct.back().DistanceTo(distinct.front()) <= duplicate) distinct.pop_back();
    }
}

// PARAMETERS: cumulative chord lengths, parameters[0] = 0, parameters[i] =
// length of the polygon up to point i; with `closed`, one more entry for the
// way back to point 0.
void ChordParameters(const std::vector<ON_3dPoint>& points, bool closed, std::vector<double>& parameters) {
    const std::size_t n = points.size();
    parameters.assign(closed ? n + 1 : n, 0.0);
    for (std::size_t i = 1; i < n; ++i) parameters[i] = parameters[i - 1] + points[i - 1].DistanceTo(points[i]);
    if (closed) parameters[n] = parameters[n - 1] + points[n - 1].DistanceTo(points[0]);
}

// Degree 1 through the points: control vertices are the points, knots their
// parameters. Cannot fail for two or more distinct points.
bool InterpolateLinear(const std::vector<ON_3dPoint>& points, ON_NurbsCurve& curve, std::vector<double>& parameters) {
    const int count = static_cast<int>(points.size());
    if (!curve.Create(3, false, 2, count)) return false;
    ChordParameters(points, false, parameters);
    for (int i = 0; i < count; ++i) {
        curve.SetKnot(i, parameters[i]);
        curve.SetCV(i, points[i]);
    }
    return true;
}

// Open curve (global interpolation, The NURBS Book), with the interior knots
// at the parameters of the points but the second and the last but one (the
// "not-a-knot" end condition): every point but those two lies on the curve
// at a knot, so the points can be found again from the curve alone.
bool InterpolateOpen(const std::vector<ON_3dPoint>& points, ON_NurbsCurve& curve, InterpolationWorkspace& workspace) {
    const int n = static_cast<int>(points.size()) - 1;  // last point index
    const int degree = std::min(kCubic, n);
    std::vector<double>& parameters = workspace.parameters;
    if (degree < 2) return InterpolateLinear(points, curve, parameters);
    ChordParameters(points, false, parameters);
    const double length = parameters[n];
    if (!curve.Create(3, false, degree + 1, n + 1)) return false;
    // openNURBS knots: `degree` at 0, parameters 2 .. n - 2, `degree` at the
    // length (a quadratic through three points has no interior knot).
    double* knots = curve.m_knot;
    const int knotCount = curve.KnotCount();
    for (int i = 0; i < degree; ++i) {
        knots[i] = 0.0;
        knots[knotCount - 1 - i] = length;
    }
    for (int j = 2; j <= n - 2 && degree == kCubic; ++j) knots[j + 1] = parameters[j];

    // Row k: the basis functions at parameters[k] times the control vertices
    // equal points[k]; the ends are the end points themselves.
    BandMatrix& matrix = workspace.matrix;
    matrix.Reset(n + 1, degree);
    matrix.At(0, 0) = 1.0;
    matrix.At(n, n) = 1.0;
    int span = degree - 1;
    double values[kCubic + 1];
    for (int k = 1; k < n; ++k) {
        const double t = parameters[k];
        while (span < n - 1 && !(t < knots[span + 1])) ++span;
        BasisFunctions(knots, span, degree, t, values);
        for (int r = 0; r <= degree; ++r) {
            const int column = span - degree + 1 + r;
            if (column < k - degree || column > k + degree) {
                if (values[r] != 0.0) return false;
                continue;
            }
            matrix.At(k, column) = values[r];
        }
    }
    std::vector<ON_3dPoint>& vertices = workspace.vertices;
    vertices.assign(points.begin(), points.end());
    if (!matrix.Solve(vertices.data())) return false;
    for (int i = 0; i <= n; ++i) curve.SetCV(i, vertices[i]);
    return true;
}

// Periodic cubic: knots at the parameters of the points, so that point k is
// the curve at knot k + 2 and depends on control vertices k .. k + 2 only,
// a cyclic tridiagonal system.
bool InterpolatePeriodic(const std::vector<ON_3dPoint>& points, ON_NurbsCurve& curve,
                         InterpolationWorkspace& workspace) {
    const int m = static_cast<int>(points.size());
    std::vector<double>& parameters = workspace.parameters;
    ChordParameters(points, true, parameters);
    const double length = parameters[m];
    if (!curve.Create(3, false, kCubic + 1, m + kCubic)) return false;
    double* knots = curve.m_knot;
    const int knotCount = curve.KnotCount();  // m + 5
    for (int j = 0; j < knotCount; ++j) {
        const int i = j - 2;
        if (i < 0) {
            knots[j] = parameters[i + m] - length;
        } else if (i > m) {
            knots[j] = parameters[i - m] + length;
        } else {
            knots[j] = parameters[i];
        }
    }
    // Unknown X[j] is control vertex j + 1 (modulo m); point k then reads
    // X[k - 1], X[k], X[k + 1].
    std::vector<double>& coefficients = workspace.coefficients;
    coefficients.assign(static_cast<std::size_t>(3 * m), 0.0);
    double* below = coefficients.data();
    double* diagonal = below + m;
    double* above = diagonal + m;
    double values[kCubic + 1];
    for (int k = 0; k < m; ++k) {
        BasisFunctions(knots, k + 2, kCubic, parameters[k], values);
        below[k] = values[0];
        diagonal[k] = values[1];
        above[k] = values[2];
    }
    std::vector<ON_3dPoint>& vertices = workspace.vertices;
    vertices.assign(points.begin(), points.end());
    if (!SolveCyclicTridiagonal(m, below, diagonal, above, vertices.data())) return false;
    for (int j = 0; j < m + kCubic; ++j) curve.SetCV(j, vertices[(j - 1 + m) % m]);
    return true;
}

}  // namespace

bool InterpolatePoints(const ON_3dPoint* points, int count, ON_NurbsCurve& curve) {
    InterpolationWorkspace workspace;
    return InterpolatePoints(points, count, curve, workspace);
}

bool InterpolatePoints(const ON_3dPoint* points, int count, ON_NurbsCurve& curve, InterpolationWorkspace& workspace) {
    curve.Destroy();
    if (points == nullptr || count < 2) return false;
    for (int i = 0; i < count; ++i) {
        if (!points[i].IsValid()) return false;
    }
    bool closed = count >= 4 && points[count - 1] == points[0];
    std::vector<ON_3dPoint>& distinct = workspace.distinct;
    DistinctPoints(points, count, closed, distinct);
    if (closed && distinct.size() < 3) {
        // Too few points for a ring: the sequence there and back, as it is.
        closed = false;
        DistinctPoints(points, count, false, distinct);
    }
    if (distinct.size() < 2) return false;
    if (closed ? InterpolatePeriodic(distinct, curve, workspace) : InterpolateOpen(distinct, curve, workspace)) {
        return true;
    }
    // Only a numerically hopeless system gets here; the points are still met.
    if (closed) distinct.push_back(distinct.front());
    return InterpolateLinear(distinct, curve, workspace.parameters);
}

namespace {

// Below this many points, a conversion is not worth a thread.
constexpr std::int64_t kParallelPoints = 20000;
// Curves a thread fits in one go, in one workspace: for columns, their points
// are gathered together, row by row, a few neighbouring points from each row
// of the grid instead of one.
constexpr int kBlockCurves = 16;

// Fits curve I of COUNT through the LENGTH points that GATHER(FIRST, LAST,
// BUFFER) gives for curves FIRST .. LAST - 1 (those of curve I start at
// (I - FIRST) * LENGTH), on every core: the curves are independent, so the
// result is that of one after the other. FITTED[I] says whether curve I could
// be fitted; DONE parts of TOTAL were finished before.
template <class Gather>
void FitCurves(int count, int length, Gather gather, std::vector<ON_NurbsCurve>& curves, std::vector<char>& fitted,
               const ON_ProgressCallback& progress, std::size_t done, std::size_t total) {
    curves.assign(static_cast<std::size_t>(count), ON_NurbsCurve());
    fitted.assign(static_cast<std::size_t>(count), 0);
    const int blocks = (count + kBlockCurves - 1) / kBlockCurves;
    on_cores::ParallelFor(
        blocks, FitThreads(static_cast<std::int64_t>(count) * length >= kParallelPoints),
        [&](int block) {
            const int first = block * kBlockCurves;
            const int last = std::min(count, first + kBlockCurves);
            std::vector<ON_3dPoint> buffer;
            InterpolationWorkspace workspace;
            const ON_3dPoint* points = gather(first, last, buffer);
            for (int i = first; i < last; ++i) {
                const auto at = static_cast<std::size_t>(i);
                const ON_3dPoint* sequence = points + static_cast<std::size_t>(i - first) * length;
                fitted[at] = InterpolatePoints(sequence, length, curves[at], workspace);
            }
        },
        [&](int finished) {
            const auto curvesDone = std::min(static_cast<std::size_t>(finished) * kBlockCurves, curves.size());
            ON_ReportProgress(progress, done + curvesDone, total);
        });
    ON_ReportProgress(progress, done + static_cast<std::size_t>(count), total);
}

void AppendFitted(std::vector<ON_NurbsCurve>& curves, const std::vector<char>& fitted,
                  ON_ClassArray<ON_NurbsCurve>& out) {
    out.SetCapacity(curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (fitted[i]) out.Append(std::move(curves[i]));
    }
}

}  // namespace

int TLVPoint::PointMatrixToNurbsCurves(int rows, int columns, const ON_3dPointArray& points,
                                       ON_ClassArray<ON_NurbsCurve>& first, ON_ClassArray<ON_NurbsCurve>& second,
                                       const ON_ProgressCallback& progress) {
    first.Destroy();
    second.Destroy();
    if (rows < 1 || columns < 1 ||
        static_cast<std::int64_t>(rows) * static_cast<std::int64_t>(columns) != points.Count()) {
        return 0;
    }
    if (HasMissingPoint(points))
        return GridWithHolesToNurbsCurves(rows, columns, points, first, second, progress) ? 1 : 0;
    const ON_3dPoint* grid = points.Array();
    for (int i = 0; i < points.Count(); ++i) {
        if (!grid[i].IsValid()) return 0;
    }
    // One part per row and one per column.
    const std::size_t total = static_cast<std::size_t>(rows) + static_cast<std::size_t>(columns);
    std::vector<ON_NurbsCurve> curves;
    std::vector<char> fitted;

    if (columns > 1) {
        FitCurves(
            rows, columns,
            [&](int from, int, std::vector<ON_3dPoint>&) { return grid + static_cast<std::size_t>(from) * columns; },
            curves, fitted, progress, 0, total);
        AppendFitted(curves, fitted, first);
    }

    if (rows > 1) {
        bool allClosed = columns > 1;
        for (int r = 0; r < rows && allClosed; ++r) {
            const ON_3dPoint* row = grid + static_cast<std::size_t>(r) * columns;
            allClosed = row[0] == row[columns - 1];
        }
        const int columnCount = allClosed ? columns - 1 : columns;
        FitCurves(
            columnCount, rows,
            [&](int from, int to, std::vector<ON_3dPoint>& block) {
                const auto height = static_cast<std::size_t>(rows);
                block.resize(static_cast<std::size_t>(to - from) * height);
                for (int r = 0; r < rows; ++r) {
                    const ON_3dPoint* row = grid + static_cast<std::size_t>(r) * columns;
                    for (int c = from; c < to; ++c) block[static_cast<std::size_t>(c - from) * height + r] = row[c];
                }
                return static_cast<const ON_3dPoint*>(block.data());
            },
            curves, fitted, progress, static_cast<std::size_t>(rows), total);
        AppendFitted(curves, fitted, second);
    }
    return 1;
}
