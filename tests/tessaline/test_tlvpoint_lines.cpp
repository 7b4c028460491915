/*
 * Checks how a grid of points becomes line segments, one family along the rows and one along the
 * columns. The tests build small grids, convert them, and compare counts, order or end points with
 * values worked out from the row-major index r * columns + c. Closed rows, whose last point
 * repeats the first, have tests of their own, because their last column would otherwise give the
 * segments of column 0 twice.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "GridFixtures.h"
#include "TLVPoint.h"

namespace {

using Segment = std::tuple<double, double, double, double, double, double>;

// The segment with its ends in a fixed order, so that a segment and its
// reverse compare equal.
Segment Unordered(const ON_Line& line) {
    ON_3dPoint a = line.from, b = line.to;
    if (std::tie(b.x, b.y, b.z) < std::tie(a.x, a.y, a.z)) std::swap(a, b);
    return {a.x, a.y, a.z, b.x, b.y, b.z};
}

}  // namespace

TEST(PointMatrixToLines, RowSegmentsRowByRowThenColumnSegmentsColumnByColumn) {
    const int rows = 3, columns = 4;
    const ON_3dPointArray points = OpenGrid(rows, columns);
    ON_ClassArray<ON_Line> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToLines(rows, columns, points, first, second), 1);
    ASSERT_EQ(first.Count(), rows * (columns - 1));
    ASSERT_EQ(second.Count(), (rows - 1) * columns);
    // Capacity equal to the count means the arrays were sized exactly: 9 row and 8 column
    // segments, with no room left over.
    EXPECT_EQ(first.Capacity(), first.Count());
    EXPECT_EQ(second.Capacity(), second.Count());
    int i = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c, ++i)
            EXPECT_EQ(first[i], ON_Line(points[r * columns + c], points[r * columns + c + 1])) << i;
    i = 0;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r + 1 < rows; ++r, ++i)
            EXPECT_EQ(second[i], ON_Line(points[r * columns + c], points[(r + 1) * columns + c])) << i;
}

TEST(PointMatrixToLines, ClosedRowsCloseTheRingWithoutRepeatingTheSeam) {
    const int rows = 4, ring = 6, columns = ring + 1;
    const ON_3dPointArray points = ClosedRowGrid(rows, ring);
    ON_ClassArray<ON_Line> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToLines(rows, columns, points, first, second), 1);
    ASSERT_EQ(first.Count(), rows * ring);
    // The last segment of each row ends on the row's first point.
    for (int r = 0; r < rows; ++r) EXPECT_EQ(first[r * ring + ring - 1].to, points[r * columns]);
    // The seam column adds nothing: 3 * 6 = 18 segments, where all 7 columns would give 21.
    EXPECT_EQ(second.Count(), (rows - 1) * ring);
    EXPECT_EQ(second.Capacity(), second.Count());

    // The 24 row and 18 column segments must leave 42 entries; one repeated in either direction
    // would collapse in the set and lower its size.
    std::set<Segment> distinct;
    for (int i = 0; i < first.Count(); ++i) distinct.insert(Unordered(first[i]));
    for (int i = 0; i < second.Count(); ++i) distinct.insert(Unordered(second[i]));
    EXPECT_EQ(static_cast<int>(distinct.size()), first.Count() + second.Count());
}

TEST(PointMatrixToLines, SeamSegmentStaysWhereOnlyOneOfItsRowsCloses) {
    const int rows = 3, ring = 4, columns = ring + 1;
    ON_3dPointArray points = ClosedRowGrid(rows, ring);
    // Point 14 is the closing copy of point 10; lifting it makes the two differ, while rows 0 and
    // 1 still close.
    points[3 * columns - 1].z += 0.5;  // the last row stays open
    ON_ClassArray<ON_Line> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToLines(rows, columns, points, first, second), 1);
    // Column `ring` keeps its segment from row 1 to row 2 only.
    ASSERT_EQ(second.Count(), (rows - 1) * ring + 1);
    EXPECT_EQ(*second.Last(), ON_Line(points[2 * columns - 1], points[3 * columns - 1]));
}

TEST(PointMatrixToLines, SingleRowOrColumn) {
    ON_ClassArray<ON_Line> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToLines(1, 5, OpenGrid(1, 5), first, second), 1);
    EXPECT_EQ(first.Count(), 4);
    EXPECT_EQ(second.Count(), 0);
    // The arrays still hold the 4 row segments of the call before, so the 0 below also shows that
    // old results are dropped.
    ASSERT_EQ(TLVPoint::PointMatrixToLines(5, 1, OpenGrid(5, 1), first, second), 1);
    EXPECT_EQ(first.Count(), 0);
    ASSERT_EQ(second.Count(), 4);
    EXPECT_EQ(second[3], ON_Line(ON_3dPoint(0, 30, 0), ON_3dPoint(0, 40, 0)));
    ASSERT_EQ(TLVPoint::PointMatrixToLines(1, 1, OpenGrid(1, 1), first, second), 1);
    EXPECT_EQ(first.Count() + second.Count(), 0);
}

TEST(PointMatrixToLines, RefusesInconsistentShapesWithEmptyFamilies) {
    for (const BadShape& bad : kBadShapes) {
        ON_3dPointArray points;
        for (int i = 0; i < bad.pointCount; ++i) points.Append(ON_3dPoint(i, 0, 0));
        ON_ClassArray<ON_Line> first, second;
        // Filled beforehand so that the zero counts show that a refusal empties the output too.
        first.AppendNew();
        second.AppendNew();
        EXPECT_EQ(TLVPoint::PointMatrixToLines(bad.rows, bad.columns, points, first, second), 0) << bad.why;
        EXPECT_EQ(first.Count(), 0) << bad.why;
        EXPECT_EQ(second.Count(), 0) << bad.why;
    }
}
