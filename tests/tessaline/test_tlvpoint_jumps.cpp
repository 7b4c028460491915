// The cut at depth jumps on small grids seen from a scanner at the origin:
// what the rule calls a jump (on_jumps.h), and what the conversions make of
// one. The whole station is in tests/jumps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TLVPoint.h"
#include "on_jumps.h"

namespace {

const double kOrigin[3] = {0, 0, 0};

// One row of points at RANGES along rays half a degree apart in the plane
// z = 0 (a line of a scan).
ON_3dPointArray RowAt(const std::vector<double>& ranges) {
    ON_3dPointArray points;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const double a = (0.5 * double(i)) * M_PI / 180;
        points.Append(ON_3dPoint(ranges[i] * std::cos(a), ranges[i] * std::sin(a), 0));
    }
    return points;
}

// A row of points on the floor z = -1.5, seen from 1.5 m above, each ray a
// quarter of a degree lower than the last, from DISTANCE outwards.
ON_3dPointArray FloorFrom(double distance, int count) {
    ON_3dPointArray points;
    const double below = std::atan2(1.5, distance);
    for (int i = 0; i < count; ++i) {
        const double a = below - i * 0.25 * M_PI / 180;
        points.Append(ON_3dPoint(1.5 / std::tan(a), 0, -1.5));
    }
    return points;
}

// The segments of a row whose cut keeps them (row-grid of one row).
std::vector<bool> Joined(const ON_3dPointArray& row) {
    const ON_JumpCut cut = ON_JumpCut::At(kOrigin, ON_kDefaultJumpAngle);
    std::vector<bool> joined;
    for (int i = 0; i + 1 < row.Count(); ++i) {
        const double* before = i > 0 ? &row[i - 1].x : nullptr;
        const double* after = i + 2 < row.Count() ? &row[i + 2].x : nullptr;
        joined.push_back(cut.Joins(before, &row[i].x, &row[i + 1].x, after));
    }
    return joined;
}

}  // namespace

TEST(JumpCut, WhatIsAJump) {
    struct Case {
        const char* what;
        ON_3dPointArray row;
        std::vector<bool> joined;
    } cases[] = {
        {"a wall 5 m away, then one 9 m away", RowAt({5, 5, 5, 9, 9, 9}), {true, true, false, true, true}},
        {"a pole one point wide in front of a wall", RowAt({8, 8, 3, 8, 8}), {true, false, false, true}},
        {"a wall seen square on with 2 mm of range noise", RowAt({5.002, 4.998, 5.001, 4.999}), {true, true, true}},
        // Rays of almost one direction (a scan's pole): noise alone, no jump.
        {"noise along one ray", ON_3dPointArray(), {true}},
        // From 20 m on, 1.5 m below the scanner: seen at under 4.3 degrees.
        {"a floor far away at a low angle", FloorFrom(20, 8), std::vector<bool>(7, true)},
    };
    cases[3].row.Append(ON_3dPoint(5, 0, 0));
    cases[3].row.Append(ON_3dPoint(5.003, 1e-6, 0));
    for (const Case& c : cases) EXPECT_EQ(Joined(c.row), c.joined) << c.what;
}

TEST(JumpCut, ConversionsLeaveOutOrBreakWhatSpansAJump) {
    // Two rows of the same ranges, 1 degree apart vertically: a wall at 5 m,
    // then one at 9 m from column 3 on.
    ON_3dPointArray points;
    for (double tilt : {0.0, 1.0}) {
        const ON_3dPointArray row = RowAt({5, 5, 5, 9, 9, 9});
        for (int i = 0; i < row.Count(); ++i) {
            const double a = tilt * M_PI / 180;
            points.Append(ON_3dPoint(row[i].x * std::cos(a), row[i].y * std::cos(a),
                                     row[i].DistanceTo(ON_3dPoint(0, 0, 0)) * std::sin(a)));
        }
    }
    const ON_JumpCut cut = ON_JumpCut::At(kOrigin, ON_kDefaultJumpAngle);

    ON_Mesh mesh;
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(2, 6, points, cut, mesh), 1);
    EXPECT_EQ(mesh.m_F.Count(), 4);  // the cell across the jump is left out
    EXPECT_EQ(mesh.m_dV.Count(), 12);
    for (int f = 0; f < mesh.m_F.Count(); ++f)
        for (int k = 0; k < 4; ++k) {
            const ON_3dPoint& a = mesh.m_dV[mesh.m_F[f].vi[k]];
            const ON_3dPoint& b = mesh.m_dV[mesh.m_F[f].vi[(k + 1) % 4]];
            EXPECT_LT(a.DistanceTo(b), 1.0) << "face " << f;
        }

    ON_ClassArray<ON_Line> rowLines, columnLines;
    ASSERT_EQ(TLVPoint::PointMatrixToLines(2, 6, points, cut, rowLines, columnLines), 1);
    EXPECT_EQ(rowLines.Count(), 8);  // 5 a row, but the two across the jump
    EXPECT_EQ(columnLines.Count(), 6);

    ON_ClassArray<ON_Polyline> rowPolylines, columnPolylines;
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(2, 6, points, cut, rowPolylines, columnPolylines), 1);
    ASSERT_EQ(rowPolylines.Count(), 4);  // each row in two, as at a missing point
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rowPolylines[i].Count(), 3);
    EXPECT_EQ(columnPolylines.Count(), 6);

    ON_ClassArray<ON_NurbsCurve> rowCurves, columnCurves;
    ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(2, 6, points, cut, rowCurves, columnCurves), 1);
    ASSERT_EQ(rowCurves.Count(), 4);
    EXPECT_EQ(rowCurves[0].PointAtEnd(), points[2]);
    EXPECT_EQ(rowCurves[1].PointAtStart(), points[3]);

    // Kept whole, the same grid is what the plain conversion makes of it.
    ON_Mesh whole;
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(2, 6, points, whole), 1);
    EXPECT_EQ(whole.m_F.Count(), 5);
}
