// Grids with missing points (ON_3dPoint::UnsetPoint) through every
// conversion. Each case says how many faces and runs it must give; what the
// faces, polylines, segments and curves hold is checked against the grid
// itself: nothing touches a missing point and nothing present is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GridFixtures.h"
#include "TLVPoint.h"

namespace {

const ON_3dPoint kMissing = ON_3dPoint::UnsetPoint;

struct HoleCase {
    const char* name;
    int rows;
    int columns;
    ON_3dPointArray points;
    int quads;
    int triangles;
    int rowRuns;             // polylines and curves of the rows
    int columnRuns;          // polylines and curves of the columns
    bool lastColumnLeftOut;  // the last column repeats column 0
};

// Test names and failures show the case by its name.
void PrintTo(const HoleCase& test, std::ostream* out) { *out << test.name; }

ON_3dPointArray WithMissing(ON_3dPointArray points, int columns, const std::vector<std::pair<int, int>>& missing) {
    for (const auto& [r, c] : missing) points[r * columns + c] = kMissing;
    return points;
}

ON_3dPointArray Checkerboard(int rows, int columns) {
    ON_3dPointArray points = OpenGrid(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if ((r + c) % 2) points[r * columns + c] = kMissing;
    return points;
}

ON_3dPointArray AllMissing(int rows, int columns) {
    ON_3dPointArray points;
    for (int i = 0; i < rows * columns; ++i) points.Append(kMissing);
    return points;
}

std::vector<HoleCase> Cases() {
    return {
        {"missing corner", 3, 4, WithMissing(OpenGrid(3, 4), 4, {{0, 0}}), 5, 1, 3, 4, false},
        {"missing inner point", 3, 3, WithMissing(OpenGrid(3, 3), 3, {{1, 1}}), 0, 4, 2, 2, false},
        {"missing row", 4, 3, WithMissing(OpenGrid(4, 3), 3, {{1, 0}, {1, 1}, {1, 2}}), 2, 0, 3, 3, false},
        {"checkerboard", 4, 4, Checkerboard(4, 4), 0, 0, 0, 0, false},
        {"all missing", 3, 3, AllMissing(3, 3), 0, 0, 0, 0, false},
        {"one row with a gap", 1, 5, WithMissing(OpenGrid(1, 5), 5, {{0, 2}}), 0, 0, 2, 0, false},
        // Row 1 of the rings misses column 3: one open run from column 4
        // across the seam to column 2.
        {"ring with a gap", 3, 7, WithMissing(ClosedRowGrid(3, 6), 7, {{1, 3}}), 8, 4, 3, 5, true},
        // Row 1 misses its seam point, first and closing column alike.
        {"ring with a gap on the seam", 3, 7, WithMissing(ClosedRowGrid(3, 6), 7, {{1, 0}, {1, 6}}), 8, 4, 3, 5, true},
    };
}

using Segment = std::pair<ON_3dPoint, ON_3dPoint>;

bool Less(const ON_3dPoint& a, const ON_3dPoint& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }

std::vector<Segment> Sorted(std::vector<Segment> segments) {
    std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
        if (a.first != b.first) return Less(a.first, b.first);
        return Less(a.second, b.second);
    });
    return segments;
}

// Every pair of neighbouring present points along the rows (or the columns,
// the last one left out when it repeats column 0).
std::vector<Segment> NeighbourPairs(const HoleCase& test, bool alongRows) {
    std::vector<Segment> pairs;
    auto at = [&](int r, int c) { return test.points[r * test.columns + c]; };
    if (alongRows) {
        for (int r = 0; r < test.rows; ++r)
            for (int c = 0; c + 1 < test.columns; ++c)
                if (at(r, c) != kMissing && at(r, c + 1) != kMissing) pairs.push_back({at(r, c), at(r, c + 1)});
    } else {
        const int columns = test.lastColumnLeftOut ? test.columns - 1 : test.columns;
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r + 1 < test.rows; ++r)
                if (at(r, c) != kMissing && at(r + 1, c) != kMissing) pairs.push_back({at(r, c), at(r + 1, c)});
    }
    return Sorted(pairs);
}

std::vector<Segment> PolylineSegments(const ON_ClassArray<ON_Polyline>& polylines) {
    std::vector<Segment> segments;
    for (int i = 0; i < polylines.Count(); ++i) {
        EXPECT_GE(polylines[i].PointCount(), 2) << "polyline " << i;
        for (int k = 0; k < polylines[i].PointCount(); ++k) EXPECT_NE(polylines[i][k], kMissing) << "polyline " << i;
        for (int k = 0; k + 1 < polylines[i].PointCount(); ++k)
            segments.push_back({polylines[i][k], polylines[i][k + 1]});
    }
    return Sorted(segments);
}

std::vector<Segment> LineSegments(const ON_ClassArray<ON_Line>& lines) {
    std::vector<Segment> segments;
    for (int i = 0; i < lines.Count(); ++i) segments.push_back({lines[i].from, lines[i].to});
    return Sorted(segments);
}

// The faces the grid must give: the present corners of every cell with three
// or four of them, in turning order, as vertex locations.
std::vector<std::vector<ON_3dPoint>> ExpectedFaces(const HoleCase& test, std::set<int>& usedPoints) {
    std::vector<std::vector<ON_3dPoint>> faces;
    for (int r = 0; r + 1 < test.rows; ++r) {
        for (int c = 0; c + 1 < test.columns; ++c) {
            const int corners[4] = {r * test.columns + c, r * test.columns + c + 1, (r + 1) * test.columns + c + 1,
                                    (r + 1) * test.columns + c};
            std::vector<int> present;
            for (int k : corners)
                if (test.points[k] != kMissing) present.push_back(k);
            if (present.size() < 3) continue;
            std::vector<ON_3dPoint> face;
            for (int k : present) {
                face.push_back(test.points[k]);
                usedPoints.insert(k);
            }
            faces.push_back(face);
        }
    }
    return faces;
}

double Distance(const ON_3dPoint& a, const ON_3dPoint& b) { return a.DistanceTo(b); }

// The curve meets each point of the polyline at its chord-length parameter.
void ExpectCurveThrough(const ON_NurbsCurve& curve, const ON_Polyline& points) {
    ASSERT_TRUE(curve.IsValid());
    double parameter = 0.0;
    for (int k = 0; k < points.PointCount(); ++k) {
        if (k > 0) parameter += Distance(points[k - 1], points[k]);
        EXPECT_LE(curve.PointAt(parameter).DistanceTo(points[k]), 1e-9) << "point " << k;
    }
}

}  // namespace

class GridWithHoles : public testing::TestWithParam<HoleCase> {};

TEST_P(GridWithHoles, MeshHasAFacePerCellOfThreeOrFourPresentCornersAndNoStrayVertex) {
    const HoleCase& test = GetParam();
    ON_Mesh mesh;
    ASSERT_EQ(TLVPoint::PointMatrixToMesh(test.rows, test.columns, test.points, mesh), 1);
    EXPECT_EQ(mesh.QuadCount(), test.quads);
    EXPECT_EQ(mesh.TriangleCount(), test.triangles);

    std::set<int> usedPoints;
    const std::vector<std::vector<ON_3dPoint>> expected = ExpectedFaces(test, usedPoints);
    ASSERT_EQ(mesh.m_F.Count(), static_cast<int>(expected.size()));
    EXPECT_EQ(mesh.m_V.Count(), static_cast<int>(usedPoints.size()));
    // The vertices keep the grid's doubles.
    if (mesh.m_V.Count() > 0) {
        EXPECT_TRUE(mesh.HasDoublePrecisionVertices());
    }
    std::vector<bool> used(static_cast<std::size_t>(mesh.m_V.Count()), false);
    for (int f = 0; f < mesh.m_F.Count(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        ASSERT_TRUE(face.IsValid(mesh.m_V.Count())) << "face " << f;
        const int corners = face.IsTriangle() ? 3 : 4;
        ASSERT_EQ(corners, static_cast<int>(expected[f].size())) << "face " << f;
        for (int k = 0; k < corners; ++k) {
            EXPECT_EQ(mesh.Vertex(face.vi[k]), expected[f][k]) << "face " << f << ", corner " << k;
            EXPECT_EQ(mesh.m_V[face.vi[k]], ON_3fPoint(expected[f][k])) << "face " << f << ", corner " << k;
            used[static_cast<std::size_t>(face.vi[k])] = true;
        }
    }
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "vertices no face uses";
}

TEST_P(GridWithHoles, PolylinesAreTheRunsOfPresentPoints) {
    const HoleCase& test = GetParam();
    ON_ClassArray<ON_Polyline> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(test.rows, test.columns, test.points, first, second), 1);
    EXPECT_EQ(first.Count(), test.rowRuns);
    EXPECT_EQ(second.Count(), test.columnRuns);
    EXPECT_EQ(PolylineSegments(first), NeighbourPairs(test, true));
    EXPECT_EQ(PolylineSegments(second), NeighbourPairs(test, false));
}

TEST_P(GridWithHoles, LinesJoinEveryTwoNeighbouringPresentPoints) {
    const HoleCase& test = GetParam();
    ON_ClassArray<ON_Line> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToLines(test.rows, test.columns, test.points, first, second), 1);
    EXPECT_EQ(LineSegments(first), NeighbourPairs(test, true));
    EXPECT_EQ(LineSegments(second), NeighbourPairs(test, false));
}

TEST_P(GridWithHoles, CurvesPassThroughTheRunsOfPresentPoints) {
    const HoleCase& test = GetParam();
    ON_ClassArray<ON_NurbsCurve> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(test.rows, test.columns, test.points, first, second), 1);
    ON_ClassArray<ON_Polyline> rowRuns, columnRuns;
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(test.rows, test.columns, test.points, rowRuns, columnRuns), 1);
    ASSERT_EQ(first.Count(), test.rowRuns);
    ASSERT_EQ(second.Count(), test.columnRuns);
    for (int i = 0; i < first.Count(); ++i) {
        SCOPED_TRACE("row run " + std::to_string(i));
        ExpectCurveThrough(first[i], rowRuns[i]);
    }
    for (int i = 0; i < second.Count(); ++i) {
        SCOPED_TRACE("column run " + std::to_string(i));
        ExpectCurveThrough(second[i], columnRuns[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GridWithHoles, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<HoleCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// A ring with a gap is one open run that goes on across the seam, in ring order.
TEST(GridWithHolesRing, RunContinuesAcrossTheSeam) {
    const ON_3dPointArray ring = ClosedRowGrid(1, 6);
    const ON_3dPointArray points = WithMissing(ring, 7, {{0, 3}});
    ON_ClassArray<ON_Polyline> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(1, 7, points, first, second), 1);
    ASSERT_EQ(first.Count(), 1);
    const ON_3dPoint expected[] = {ring[4], ring[5], ring[6], ring[1], ring[2]};
    ASSERT_EQ(first[0].PointCount(), 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(first[0][k], expected[k]) << k;
    EXPECT_FALSE(first[0].IsClosed(0.0));

    ON_ClassArray<ON_NurbsCurve> curves, columns;
    ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(1, 7, points, curves, columns), 1);
    ASSERT_EQ(curves.Count(), 1);
    EXPECT_FALSE(curves[0].IsClosed());
    EXPECT_FALSE(curves[0].IsPeriodic());
    ExpectCurveThrough(curves[0], first[0]);
}

// When the other rings of the grid close, a ring whose first or closing point
// is missing is still a ring: its seam is the copy that was measured, and a
// run reaches across it as across any other point of the ring.
TEST(GridWithHolesRing, RunGoesOnAcrossTheSeamWhicheverCopyOfItWasMeasured) {
    const ON_3dPointArray full = ClosedRowGrid(2, 6);  // 2 rows of 7 columns
    auto at = [&](int c) { return full[7 + c]; };      // row 1
    const struct {
        const char* name;
        std::vector<int> missing;            // columns of row 1
        std::vector<std::vector<int>> runs;  // columns of row 1's runs
    } cases[] = {
        {"closing copy missing", {6}, {{0, 1, 2, 3, 4, 5, 0}}},
        {"first copy missing", {0}, {{6, 1, 2, 3, 4, 5, 6}}},
        {"closing copy and a point missing", {6, 2}, {{3, 4, 5, 0, 1}}},
        {"first copy and a point missing", {0, 3}, {{4, 5, 6, 1, 2}}},
        {"both copies missing", {0, 6}, {{1, 2, 3, 4, 5}}},
        {"both copies and a point missing", {0, 6, 3}, {{1, 2}, {4, 5}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::pair<int, int>> missing;
        for (int c : test.missing) missing.push_back({1, c});
        const ON_3dPointArray points = WithMissing(full, 7, missing);
        ON_ClassArray<ON_Polyline> first, second;
        ASSERT_EQ(TLVPoint::PointMatrixToPolylines(2, 7, points, first, second), 1);
        // Row 0 is one closed ring; row 1 gives the runs.
        ASSERT_EQ(first.Count(), 1 + static_cast<int>(test.runs.size()));
        EXPECT_EQ(first[0].PointCount(), 7);
        for (size_t i = 0; i < test.runs.size(); ++i) {
            const ON_Polyline& run = first[1 + static_cast<int>(i)];
            ASSERT_EQ(run.PointCount(), static_cast<int>(test.runs[i].size())) << "run " << i;
            for (int k = 0; k < run.PointCount(); ++k)
                EXPECT_EQ(run[k], at(test.runs[i][k])) << "run " << i << " point " << k;
        }
        ON_ClassArray<ON_NurbsCurve> curves, columns;
        ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(2, 7, points, curves, columns), 1);
        ASSERT_EQ(curves.Count(), first.Count());
        for (int i = 0; i < curves.Count(); ++i) {
            EXPECT_EQ(curves[i].IsPeriodic(), first[i].IsClosed(0.0)) << "curve " << i;
            ExpectCurveThrough(curves[i], first[i]);
        }
    }
}

// Without a ring to tell it, a line whose last point is missing is no ring.
TEST(GridWithHolesRing, AnOpenGridDoesNotCloseAroundAMissingEnd) {
    const ON_3dPointArray points = WithMissing(OpenGrid(2, 5), 5, {{0, 4}, {1, 0}});
    ON_ClassArray<ON_Polyline> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToPolylines(2, 5, points, first, second), 1);
    ASSERT_EQ(first.Count(), 2);
    EXPECT_EQ(first[0].PointCount(), 4);
    EXPECT_EQ(first[0][0], points[0]);
    EXPECT_EQ(first[1].PointCount(), 4);
    EXPECT_EQ(first[1][0], points[6]);
}

// A grid with holes keeps the conversions' other rules: a point that is not
// finite still refuses the curves, and a wrong shape still gives 0.
TEST(GridWithHolesRefusals, NonFinitePresentPointAndWrongShape) {
    ON_3dPointArray points = WithMissing(OpenGrid(3, 3), 3, {{0, 0}});
    points[4].z = std::nan("");
    ON_ClassArray<ON_NurbsCurve> first, second;
    first.AppendNew();
    EXPECT_EQ(TLVPoint::PointMatrixToNurbsCurves(3, 3, points, first, second), 0);
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(second.Count(), 0);

    ON_Mesh mesh;
    EXPECT_EQ(TLVPoint::PointMatrixToMesh(2, 3, AllMissing(3, 3), mesh), 0);
    EXPECT_EQ(mesh.m_V.Count(), 0);
}
