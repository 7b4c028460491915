/*
 * Checks how a flat, row-major point array becomes two families of polylines, rows in the first
 * output array and columns in the second. The grids are open, closed along their rows, one point
 * wide, or of inconsistent shape. A return of 1 means the input was accepted, even if a family
 * stays empty, and 0 means it was refused. Counts are asserted before the arrays are indexed,
 * because a failed ASSERT ends the test.
 */
#include <gtest/gtest.h>

#include "GridFixtures.h"
#include "TLVPoint.h"

TEST(PointMatrixToPolylines, RowsFirstThenColumns) {
    const int rows = 3, columns = 4;
    const ON_3dPointArray points = OpenGrid(rows, columns);
    ON_ClassArray<ON_Polyline> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(rows, columns, points, first, second), 1);
    ASSERT_EQ(first.Count(), rows);
    ASSERT_EQ(second.Count(), columns);
    for (int r = 0; r < rows; ++r) {
        ASSERT_EQ(first[r].PointCount(), columns);
        for (int c = 0; c < columns; ++c) EXPECT_EQ(first[r][c], points[r * columns + c]);
        EXPECT_FALSE(first[r].IsClosed());
    }
    for (int c = 0; c < columns; ++c) {
        ASSERT_EQ(second[c].PointCount(), rows);
        for (int r = 0; r < rows; ++r) EXPECT_EQ(second[c][r], points[r * columns + c]);
    }
}

TEST(PointMatrixToPolylines, ClosedRowsGiveClosedPolylinesAndNoRepeatedSeamColumn) {
    const int rows = 3, ring = 5;
    const ON_3dPointArray points = ClosedRowGrid(rows, ring);
    ON_ClassArray<ON_Polyline> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(rows, ring + 1, points, first, second), 1);
    ASSERT_EQ(first.Count(), rows);
    for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(first[r].PointCount(), ring + 1);
        EXPECT_TRUE(first[r].IsClosed(0.0)) << r;
    }
    ASSERT_EQ(second.Count(), ring);
    // Rows are ring + 1 = 6 points apart in the array, the closing point included, so row 1 starts
    // at index 6 and column c meets it at 6 + c.
    for (int c = 0; c < ring; ++c) EXPECT_EQ(second[c][1], points[(ring + 1) + c]);

    // When only some rows close, the last column is a column of its own.
    ON_3dPointArray partly = points;
    // Index 2 * 6 - 1 = 11 is the last point of row 1, which holds indices 6 to 11.
    partly[2 * (ring + 1) - 1].z += 1.0;  // row 1 no longer closes
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(rows, ring + 1, partly, first, second), 1);
    EXPECT_EQ(second.Count(), ring + 1);
    EXPECT_FALSE(first[1].IsClosed());
}

TEST(PointMatrixToPolylines, SinglePointFamiliesStayEmpty) {
    ON_ClassArray<ON_Polyline> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(1, 5, OpenGrid(1, 5), first, second), 1);
    ASSERT_EQ(first.Count(), 1);
    EXPECT_EQ(first[0].PointCount(), 5);
    EXPECT_EQ(second.Count(), 0);

    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(5, 1, OpenGrid(5, 1), first, second), 1);
    EXPECT_EQ(first.Count(), 0);
    ASSERT_EQ(second.Count(), 1);
    EXPECT_EQ(second[0].PointCount(), 5);
    EXPECT_EQ(second[0][4], ON_3dPoint(0, 40, 0));

    // One point makes neither a row nor a column polyline, yet the shape is consistent, so the
    // call still returns 1.
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(1, 1, OpenGrid(1, 1), first, second), 1);
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(second.Count(), 0);
}

TEST(PointMatrixToPolylines, RefusesInconsistentShapesWithEmptyFamilies) {
    for (const BadShape& bad : kBadShapes) {
        ON_3dPointArray points;
        for (int i = 0; i < bad.pointCount; ++i) points.Append(ON_3dPoint(i, 0, 0));
        ON_ClassArray<ON_Polyline> first, second;
        // Both arrays start with an entry, so a count of 0 shows that a refusal empties them.
        first.AppendNew();
        second.AppendNew();
        EXPECT_EQ(TLVPoint::PointMatrixToPolylines(bad.rows, bad.columns, points, first, second), 0) << bad.why;
        EXPECT_EQ(first.Count(), 0) << bad.why;
        EXPECT_EQ(second.Count(), 0) << bad.why;
    }
}
