/*
 * Checks the NURBS curves that TLVPoint::PointMatrixToNurbsCurves fits through the rows and
 * columns of a point grid, and finally InterpolatePoints on its own. Grid lays the points out and
 * hands back a row or column, so that a fitted curve can be compared with its source sequence,
 * which ExpectThroughPoints does at the chord-length parameters. Row curves arrive in first and
 * column curves in second. Either array can hold fewer curves than the grid has sequences: single
 * points, one point repeated, and the closing column of a grid whose rows are all closed get none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "TLVPoint.h"
#include "curve_test_points.h"
#include "nurbs_interpolation.h"

using namespace curve_test;

namespace {

// A grid of rows x columns points, point (r, c) from `at`.
struct Grid {
    int rows;
    int columns;
    ON_3dPointArray points;

    // Appends row by row, which puts point (r, c) at index r * columns + c. Row and Column depend
    // on this layout, as does the function under test.
    Grid(int r, int c, const std::function<ON_3dPoint(int, int)>& at) : rows(r), columns(c) {
        for (int i = 0; i < r; ++i) {
            for (int j = 0; j < c; ++j) points.Append(at(i, j));
        }
    }
    // A row is contiguous, so it is copied as one range: with 4 columns, row 1 is elements 4 to 7.
    // A column has to be gathered in steps of columns.
    Points Row(int r) const { return Points(points.Array() + r * columns, points.Array() + (r + 1) * columns); }
    Points Column(int c) const {
        Points column;
        for (int r = 0; r < rows; ++r) column.push_back(points[r * columns + c]);
        return column;
    }
};

// x grows with c and y with r, so neighbouring points never coincide and no row or column closes.
Grid HeightGrid(int rows, int columns) {
    return Grid(rows, columns, [](int r, int c) {
        return ON_3dPoint(10.0 + 0.5 * c, 20.0 + 0.25 * r, std::sin(0.7 * c) * std::cos(0.4 * r) + 0.05 * r * c);
    });
}

// Rings of a turntable scan: row r is a closed ring of `distinct` points at
// height r, its radius varying with the height (a vase).
Grid TurntableGrid(int rows, int distinct) {
    return Grid(rows, distinct + 1, [distinct](int r, int c) {
        // The remainder gives the last column exactly the angle of column 0. With 24 distinct
        // points, column 24 gets angle 0; computing it as a full turn would make its sine about
        // -2.4e-16 instead of 0, and the row would no longer end exactly on its start.
        const double a = ON_2PI * (c % distinct) / distinct;
        const double radius = 30.0 + 4.0 * std::sin(0.5 * r);
        return ON_3dPoint(radius * std::cos(a), radius * std::sin(a), 2.0 * r);
    });
}

// Each point of `points` (all distinct neighbours) is met by `curve` at its
// chord-length parameter, within 1e-9 of the points' extent, and the curve
// is cubic unless there are fewer than 4 points.
void ExpectThroughPoints(const ON_NurbsCurve& curve, const Points& points) {
    // A failed ASSERT in a helper leaves only the helper, so the calling test goes on to its next
    // curve.
    ASSERT_TRUE(curve.IsValid());
    EXPECT_EQ(curve.Degree(), std::min(3, static_cast<int>(points.size()) - 1));
    const std::vector<double> parameters = ChordParameters(points);
    const double tolerance = 1e-9 * Extent(points);
    EXPECT_DOUBLE_EQ(curve.Domain()[0], 0.0);
    // For a ring the points include the repeated start, so the last parameter, and with it the end
    // of the domain, counts the closing chord too.
    EXPECT_NEAR(curve.Domain()[1], parameters.back(), tolerance);
    for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_LE(curve.PointAt(parameters[k]).DistanceTo(points[k]), tolerance) << "point " << k;
    }
}

}  // namespace

TEST(PointMatrixToNurbsCurves, EveryCurvePassesThroughItsRowOrColumnInOrder) {
    const Grid irregular(5, 7, [](int r, int c) {
        // Uneven steps and a wandering path in space.
        return ON_3dPoint(c * c * 0.3 + std::sin(r), r * 1.7 + 0.2 * std::cos(3.0 * c), 0.1 * r * c - c);
    });
    const struct {
        const char* name;
        Grid grid;
    } cases[] = {
        {"height grid", HeightGrid(6, 9)},
        {"irregular point grid", irregular},
        {"turntable rings", TurntableGrid(4, 24)},
        {"large height grid", HeightGrid(40, 300)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ON_ClassArray<ON_NurbsCurve> first, second;
        ASSERT_EQ(
            TLVPoint::PointMatrixToNurbsCurves(test.grid.rows, test.grid.columns, test.grid.points, first, second), 1);
        ASSERT_EQ(first.Count(), test.grid.rows);
        for (int r = 0; r < test.grid.rows; ++r) ExpectThroughPoints(first[r], test.grid.Row(r));
        // The turntable grid has 25 columns but only 24 column curves, because its closing column
        // repeats column 0. The dropped column is the last, so index c below still names the same
        // column in the grid and in second.
        ASSERT_GE(second.Count(), test.grid.columns - 1);
        for (int c = 0; c < second.Count(); ++c) ExpectThroughPoints(second[c], test.grid.Column(c));
    }
}

TEST(PointMatrixToNurbsCurves, DegreeFollowsTheNumberOfPoints) {
    const struct {
        int points;
        int degree;
    } cases[] = {{2, 1}, {3, 2}, {4, 3}, {5, 3}, {50, 3}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.points);
        Points row;
        for (int i = 0; i < test.points; ++i) row.push_back(ON_3dPoint(i, i * i * 0.1, std::sin(i)));
        const ON_NurbsCurve curve = FitRow(row);
        ASSERT_TRUE(curve.IsValid());
        EXPECT_EQ(curve.Degree(), test.degree);
        EXPECT_EQ(curve.CVCount(), test.points);
        EXPECT_EQ(curve.Dimension(), 3);
        EXPECT_FALSE(curve.IsRational());
        EXPECT_FALSE(curve.IsPeriodic());
        // Clamped: the curve starts on its first point and ends on its last.
        const double length = ChordParameters(row).back();
        // openNURBS stores no superfluous end knots, so a clamped curve has as many equal knots at
        // each end as its degree. Four points give a cubic with the six knots 0, 0, 0, L, L, L,
        // where L is the total chord length.
        for (int i = 0; i < test.degree; ++i) {
            EXPECT_EQ(curve.Knot(i), 0.0);
            EXPECT_DOUBLE_EQ(curve.Knot(curve.KnotCount() - 1 - i), length);
        }
        ON_3dPoint cv;
        ASSERT_TRUE(curve.GetCV(0, cv));
        // The end control vertices are compared without a tolerance: they must equal the input
        // points, not merely come close.
        EXPECT_EQ(cv, row.front());
        ASSERT_TRUE(curve.GetCV(curve.CVCount() - 1, cv));
        EXPECT_EQ(cv, row.back());
    }
}

TEST(PointMatrixToNurbsCurves, OneCurvePerRowAndPerColumnInGridOrder) {
    // The last two numbers are the expected curve counts. A grid of 1 x 5 has one row to fit and
    // five columns of a single point each, hence 1 and 0.
    const struct {
        int rows;
        int columns;
        int first;
        int second;
    } cases[] = {{1, 1, 0, 0}, {1, 5, 1, 0}, {5, 1, 0, 1}, {3, 4, 3, 4}, {2, 2, 2, 2}};
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.rows << " x " << test.columns);
        const Grid grid = HeightGrid(test.rows, test.columns);
        ON_ClassArray<ON_NurbsCurve> first, second;
        ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(grid.rows, grid.columns, grid.points, first, second), 1);
        ASSERT_EQ(first.Count(), test.first);
        ASSERT_EQ(second.Count(), test.second);
        // For the 1 x 1 grid the extent, and so the tolerance, is 0, but there are no curves to
        // compare then.
        const double tolerance = 1e-12 * Extent(Points(grid.points.Array(), grid.points.Array() + grid.points.Count()));
        for (int r = 0; r < first.Count(); ++r) {
            EXPECT_LE(first[r].PointAtStart().DistanceTo(grid.Row(r).front()), tolerance);
            EXPECT_LE(first[r].PointAtEnd().DistanceTo(grid.Row(r).back()), tolerance);
        }
        for (int c = 0; c < second.Count(); ++c) {
            EXPECT_LE(second[c].PointAtStart().DistanceTo(grid.Column(c).front()), tolerance);
            EXPECT_LE(second[c].PointAtEnd().DistanceTo(grid.Column(c).back()), tolerance);
        }
    }
}

TEST(PointMatrixToNurbsCurves, ClosedRowsGiveSmoothPeriodicCurvesAndTheSeamColumnOnce) {
    const int distinct = 24;
    const Grid grid = TurntableGrid(5, distinct);
    ON_ClassArray<ON_NurbsCurve> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(grid.rows, grid.columns, grid.points, first, second), 1);
    ASSERT_EQ(first.Count(), grid.rows);
    for (int r = 0; r < grid.rows; ++r) {
        SCOPED_TRACE(r);
        const ON_NurbsCurve& ring = first[r];
        ASSERT_TRUE(ring.IsValid());
        EXPECT_TRUE(ring.IsPeriodic());
        EXPECT_TRUE(ring.IsClosed());
        EXPECT_EQ(ring.Degree(), 3);
        // A periodic cubic repeats its first three control vertices at the end, so 24 distinct
        // points give 27.
        EXPECT_EQ(ring.CVCount(), distinct + 3);
        // Smooth across the seam: the same tangent, and no kink just inside.
        const ON_Interval domain = ring.Domain();
        const ON_3dVector start = ring.DerivativeAt(domain[0]);
        const ON_3dVector end = ring.DerivativeAt(domain[1]);
        EXPECT_LE((start - end).Length(), 1e-9 * start.Length());
        // The two samples lie 2h, or 2e-6 of the domain, apart across the seam. A ring's tangent
        // turns by 2 pi over the whole domain, so here by only about 1.3e-5, well inside the 1e-4
        // allowed below; a kink would show as a larger jump.
        const double h = 1e-6 * domain.Length();
        const ON_3dVector before = ring.DerivativeAt(domain[1] - h);
        const ON_3dVector after = ring.DerivativeAt(domain[0] + h);
        EXPECT_LE((before - after).Length(), 1e-4 * start.Length());
    }
    // The last column repeats column 0 in every row and is not fitted again.
    ASSERT_EQ(second.Count(), grid.columns - 1);
    for (int c = 0; c < second.Count(); ++c) EXPECT_FALSE(second[c].IsClosed());
}

TEST(PointMatrixToNurbsCurves, OnlyRowsEndingExactlyOnTheirStartAreClosed) {
    const Points ring = Ring(TiltedPlane(ON_3dPoint(1, 2, 3)), 5.0, 12);
    Points almost = Ring(TiltedPlane(ON_3dPoint(1, 2, 4)), 6.0, 12);
    // Tiny beside a radius of 6, but closure is decided by exact equality, so this row has to be
    // fitted as an open one.
    almost.back().x += 1e-9;
    const Grid grid(2, static_cast<int>(ring.size()), [&](int r, int c) { return r == 0 ? ring[c] : almost[c]; });
    ON_ClassArray<ON_NurbsCurve> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(grid.rows, grid.columns, grid.points, first, second), 1);
    ASSERT_EQ(first.Count(), 2);
    EXPECT_TRUE(first[0].IsPeriodic());
    EXPECT_FALSE(first[1].IsPeriodic());
    ExpectThroughPoints(first[1], almost);
    // Not every row is closed, so every column gets its curve.
    EXPECT_EQ(second.Count(), grid.columns);
}

TEST(PointMatrixToNurbsCurves, CoincidingNeighboursCountOnce) {
    const ON_3dPoint a(0, 0, 0), b(1, 2, 0), c(3, 1, 1), d(4, 4, 2), e(6, 3, 1);
    const struct {
        const char* name;
        Points row;
        Points distinct;
        bool periodic;
    } cases[] = {
        {"open row", {a, a, b, c, c, c, d, e, e}, {a, b, c, d, e}, false},
        {"closed row, repeat at the seam", {a, a, b, c, d, a}, {a, b, c, d, a}, true},
        {"closed row, repeat before the end", {a, b, c, d, d, a}, {a, b, c, d, a}, true},
        {"ring of two points is there and back", {a, b, b, a}, {a, b, a}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ON_NurbsCurve curve = FitRow(test.row);
        ASSERT_TRUE(curve.IsValid());
        EXPECT_EQ(curve.IsPeriodic(), test.periodic);
        // An open curve has one control vertex per distinct point. The distinct list of a ring
        // includes the repeated start, so a, b, c, d, a is 5 entries for 4 points, and the
        // periodic cubic has 4 + 3 = 7 vertices, which is 5 + 2.
        const int vertices = static_cast<int>(test.distinct.size()) + (test.periodic ? 2 : 0);
        EXPECT_EQ(curve.CVCount(), vertices);
        ExpectThroughPoints(curve, test.distinct);
    }
}

TEST(PointMatrixToNurbsCurves, SequenceOfOneRepeatedPointGetsNoCurve) {
    const ON_3dPoint p(1, 1, 1);
    const Grid grid(2, 3, [&](int r, int c) { return r == 0 ? p : ON_3dPoint(c, 5, c * c); });
    ON_ClassArray<ON_NurbsCurve> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(grid.rows, grid.columns, grid.points, first, second), 1);
    // Row 0 is skipped without leaving an empty entry, so first[0] belongs to row 1 and indices no
    // longer equal row numbers.
    ASSERT_EQ(first.Count(), 1);
    ExpectThroughPoints(first[0], grid.Row(1));
    ASSERT_EQ(second.Count(), 3);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(second[c].Degree(), 1);
}

TEST(PointMatrixToNurbsCurves, InconsistentInputGivesZeroAndEmptyArrays) {
    const Grid grid = HeightGrid(3, 4);
    ON_3dPointArray withNaN = grid.points;
    // Element 5 is row 1, column 1. The shape stays valid, so only the NaN can cause the refusal;
    // unset points, by contrast, are accepted as holes.
    withNaN[5].z = std::numeric_limits<double>::quiet_NaN();
    // The negative case multiplies to -3 * -4 = 12, exactly the number of points, so comparing the
    // product with the count is not enough to refuse it.
    const struct {
        const char* name;
        int rows;
        int columns;
        // Being a reference, this avoids copying the grid. Brace initialisation keeps the
        // temporary empty array alive as long as cases itself.
        const ON_3dPointArray& points;
    } cases[] = {
        {"too few points", 4, 4, grid.points}, {"too many points", 2, 4, grid.points},
        {"no rows", 0, 12, grid.points},       {"negative sizes", -3, -4, grid.points},
        {"empty", 0, 0, ON_3dPointArray()},    {"point not finite", 3, 4, withNaN},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Arrays already holding curves are emptied, not appended to.
        ON_ClassArray<ON_NurbsCurve> first, second;
        first.Append(FitRow(grid.Row(0)));
        second.Append(FitRow(grid.Row(1)));
        EXPECT_EQ(TLVPoint::PointMatrixToNurbsCurves(test.rows, test.columns, test.points, first, second), 0);
        EXPECT_EQ(first.Count(), 0);
        EXPECT_EQ(second.Count(), 0);
    }
}

TEST(PointMatrixToNurbsCurves, ReplacesWhatTheArraysHeld) {
    const Grid grid = HeightGrid(2, 3);
    ON_ClassArray<ON_NurbsCurve> first, second;
    // Five old curves are more than the 2 rows and 3 columns to come, so leftovers would show in
    // either count.
    for (int i = 0; i < 5; ++i) {
        first.Append(FitRow(grid.Row(0)));
        second.Append(FitRow(grid.Row(0)));
    }
    ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(grid.rows, grid.columns, grid.points, first, second), 1);
    EXPECT_EQ(first.Count(), 2);
    EXPECT_EQ(second.Count(), 3);
    // Every old curve starts at y = 20, where row 0 begins, while row 1 begins at y = 20.25, so
    // this detects an old curve left in place.
    EXPECT_LE(first[1].PointAtStart().DistanceTo(grid.Row(1).front()), 1e-12);
}

// A workspace handed from fit to fit (as the grid conversion does on each
// thread) must leave nothing of one fit in the next: every curve equals the
// curve of a fit of its own, bit for bit, whatever was fitted before it.
TEST(InterpolatePoints, OneWorkspaceForManyFitsGivesTheCurvesOfFreshFits) {
    Points ring;
    for (int i = 0; i <= 24; ++i) ring.push_back(ON_3dPoint(std::cos(i * ON_2PI / 24), std::sin(i * ON_2PI / 24), 0.5));
    // The loop's last point is computed at a full turn, where the sine is not exactly 0, so the
    // start is copied over it to make the ring close.
    ring.back() = ring.front();
    Points wavy, repeated;
    for (int i = 0; i < 60; ++i) wavy.push_back(ON_3dPoint(i, std::sin(0.3 * i), 0.01 * i * i));
    // Integer division gives x = 0, 0, 1, 1, 2, 2, 3, 3, 4, which leaves five distinct points
    // after coinciding neighbours are merged.
    for (int i = 0; i < 9; ++i) repeated.push_back(ON_3dPoint(i / 2, 0.0, 1.0));  // every point twice
    // Long and short sequences alternate, as do degrees and open and closed fits, so values left
    // from a larger fit would surface in a smaller one. The first sequence returns at the end to
    // test the workspace after it has served the short ones.
    const Points sequences[] = {wavy,     {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3), ON_3dPoint(2, 0, 1)},
                                ring,     {ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0)},
                                repeated, Points(wavy.begin(), wavy.begin() + 7),
                                wavy};
    // Must stay outside the loop: a workspace made anew for each sequence would carry nothing
    // over, and the comparison would prove nothing.
    InterpolationWorkspace workspace;
    for (std::size_t s = 0; s < std::size(sequences); ++s) {
        SCOPED_TRACE(s);
        const Points& points = sequences[s];
        ON_NurbsCurve fresh, reused;
        const int count = static_cast<int>(points.size());
        ASSERT_TRUE(InterpolatePoints(points.data(), count, fresh));
        ASSERT_TRUE(InterpolatePoints(points.data(), count, reused, workspace));
        ASSERT_EQ(reused.Degree(), fresh.Degree());
        ASSERT_EQ(reused.IsPeriodic(), fresh.IsPeriodic());
        ASSERT_EQ(reused.CVCount(), fresh.CVCount());
        // Degrees and counts are asserted equal first, so the loops below can index both curves by
        // the sizes of the fresh one.
        ASSERT_EQ(reused.KnotCount(), fresh.KnotCount());
        for (int k = 0; k < fresh.KnotCount(); ++k) EXPECT_EQ(reused.Knot(k), fresh.Knot(k)) << "knot " << k;
        for (int i = 0; i < fresh.CVCount(); ++i) {
            ON_3dPoint a, b;
            ASSERT_TRUE(fresh.GetCV(i, a));
            ASSERT_TRUE(reused.GetCV(i, b));
            EXPECT_EQ(a, b) << "control vertex " << i;
        }
    }
}
