// A height-grid at survey coordinates, simplified: rolling ground, a building
// (a 3 m step) and a hole, on a 0.5 m grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "SimplifyScan.h"
#include "surface_check.h"

namespace {

using simplify_test::Point;
using simplify_test::Triangle;

// 241 points a side make 240 x 240 cells over 120 m, so a tile without a hole would have 115200
// triangles in full.
constexpr int kSide = 241;
constexpr double kSpacing = 0.5;
// The plan offsets and every multiple of the spacing are exact in a double, so points can later be
// looked up by equality.
constexpr double kX = 512345.25, kY = 5401234.5, kZ = 312.0;

double Ground(double x, double y) {
    double h = 1.5 * std::sin(2 * M_PI * x / 100) + 1.0 * std::cos(2 * M_PI * y / 90);
    // Half-open bounds put the building on columns 80 to 119 and rows 100 to 139; each wall rises
    // within a single cell.
    if (x >= 40 && x < 60 && y >= 50 && y < 70) h += 3;  // the building
    return h;
}

// The radius is 7 and the comparison strict, so the point at (97, 30), exactly on the circle, is
// present.
bool InHole(double x, double y) { return (x - 90) * (x - 90) + (y - 30) * (y - 30) < 49; }

// Points go in row by row, so point (r, c) starts at 3 * (r * side + c). The height and hole come
// as plain function pointers, which a lambda can only become if it captures nothing.
pix::Scan Terrain(int side, double (*height)(double, double), bool (*hole)(double, double)) {
    pix::Scan scan;
    scan.grid = true;
    scan.rows = scan.columns = side;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const double x = c * kSpacing, y = r * kSpacing;
            if (hole(x, y)) {
                scan.points.insert(scan.points.end(), {nan, nan, nan});
                scan.missing = true;
            } else {
                scan.points.insert(scan.points.end(), {kX + x, kY + y, kZ + height(x, y)});
            }
        }
    return scan;
}

// The full mesh's triangles: two per cell of four present corners, one per
// cell of three.
size_t FullTriangles(const pix::Scan& scan) {
    size_t count = 0;
    // Looking at x is enough, since Terrain makes all three coordinates of a missing point NaN.
    auto present = [&](int r, int c) { return !std::isnan(scan.points[3 * (size_t(r) * scan.columns + c)]); };
    for (int r = 0; r + 1 < scan.rows; ++r)
        for (int c = 0; c + 1 < scan.columns; ++c) {
            const int n = present(r, c) + present(r, c + 1) + present(r + 1, c) + present(r + 1, c + 1);
            count += n == 4 ? 2 : n == 3 ? 1 : 0;
        }
    return count;
}

// The triangles by the 4 m plan cells their plan box touches.
struct PlanIndex {
    static constexpr double kCell = 4;
    std::map<std::pair<int, int>, std::vector<const Triangle*>> cells;

    // The index keeps pointers into the given vector, which must outlive it and must not be
    // resized.
    explicit PlanIndex(const std::vector<Triangle>& triangles) {
        for (const Triangle& t : triangles) {
            double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
            for (const Point& p : t)
                for (int a = 0; a < 2; ++a) {
                    lo[a] = std::min(lo[a], p[a] - (a ? kY : kX));
                    hi[a] = std::max(hi[a], p[a] - (a ? kY : kX));
                }
            // Both ends are included: a box from x 3.5 to 8.5 goes into cells 0, 1 and 2. A point
            // exactly on a cell border therefore still finds the triangles that end there.
            for (int i = int(std::floor(lo[0] / kCell)); i <= int(std::floor(hi[0] / kCell)); ++i)
                for (int j = int(std::floor(lo[1] / kCell)); j <= int(std::floor(hi[1] / kCell)); ++j)
                    cells[{i, j}].push_back(&t);
        }
    }
    const std::vector<const Triangle*>& At(double x, double y) {
        // A cell that no triangle touches is added empty by the lookup, which is why At is not
        // const.
        return cells[{int(std::floor((x - kX) / kCell)), int(std::floor((y - kY) / kCell))}];
    }
};

struct Case {
    double tolerance;
    double mostShare;  // of the full mesh's triangles
};

class HeightGrid : public testing::TestWithParam<Case> {};

// Simplifies a copy, then measures each point of the untouched original against the faces near it
// in plan.
TEST_P(HeightGrid, EveryPointWithinToleranceNoFaceOverTheHoleFarFewerFaces) {
    const Case test = GetParam();
    const pix::Scan original = Terrain(kSide, Ground, InHole);
    pix::Scan scan = original;
    simplify::Outcome outcome;
    std::string error;
    ASSERT_TRUE(
        simplify::SimplifyScan(scan, simplify::Measure::Vertical, {test.tolerance, 1000000}, "terrain", outcome, error))
        << error;
    EXPECT_FALSE(scan.grid);
    // The limit of 1000000 faces is above even the full mesh, so nothing is cut.
    ASSERT_EQ(scan.meshes.size(), 1u);
    EXPECT_EQ(outcome.trianglesBefore, FullTriangles(original));
    EXPECT_EQ(outcome.trianglesAfter, simplify_test::FaceCount(scan));
    EXPECT_LE(double(outcome.trianglesAfter), test.mostShare * double(outcome.trianglesBefore));

    const std::vector<Triangle> triangles = simplify_test::TrianglesOf(scan);
    const std::set<Point> vertices = simplify_test::VerticesOf(scan);
    PlanIndex index(triangles);
    double largest = 0;
    size_t measured = 0;
    for (size_t i = 0; i < original.points.size(); i += 3) {
        const Point p = {original.points[i], original.points[i + 1], original.points[i + 2]};
        const int r = int(i / 3) / kSide, c = int(i / 3) % kSide;
        // A missing point has no coordinates of its own, so its plan position is worked out from
        // its row and column.
        if (std::isnan(p[0])) {
            // No face covers a missing point.
            const double x = kX + c * kSpacing, y = kY + r * kSpacing;
            for (const Triangle* t : index.At(x, y)) {
                double w[3];
                // The weights must be clearly positive: a face that only touches the position with
                // an edge or corner does not count as covering it.
                const bool inside =
                    simplify_test::PlanWeights(*t, x, y, w) && w[0] > 1e-9 && w[1] > 1e-9 && w[2] > 1e-9;
                ASSERT_FALSE(inside) << "a face over the hole at " << r << "," << c;
            }
            continue;
        }
        // The outline and the edges of the hole keep their points.
        auto missing = [&](int rr, int cc) {
            // The range is tested before the array is read; neighbours beyond the grid count as
            // present, the outline having its own test.
            return rr >= 0 && cc >= 0 && rr < kSide && cc < kSide && std::isnan(original.points[3 * (rr * kSide + cc)]);
        };
        // Only the four direct neighbours count; a point that touches the hole just diagonally may
        // be dropped.
        if (r == 0 || c == 0 || r == kSide - 1 || c == kSide - 1 || missing(r - 1, c) || missing(r + 1, c) ||
            missing(r, c - 1) || missing(r, c + 1)) {
            ASSERT_TRUE(vertices.count(p)) << "edge point " << r << "," << c << " moved";
        }
        // A kept point has no gap. Any other starts at infinity, so a point under no face fails
        // the tolerance check instead of being passed over.
        double gap = vertices.count(p) ? 0 : INFINITY;
        for (const Triangle* t : index.At(p[0], p[1])) {
            double w[3];
            // Here the margin is negative, so that rounding cannot lose a point on an edge between
            // two faces; the nearest face counts.
            if (simplify_test::PlanWeights(*t, p[0], p[1], w) && w[0] > -1e-9 && w[1] > -1e-9 && w[2] > -1e-9)
                gap = std::min(gap, std::fabs(p[2] - (w[0] * (*t)[0][2] + w[1] * (*t)[1][2] + w[2] * (*t)[2][2])));
        }
        ASSERT_LE(gap, test.tolerance) << "point " << r << "," << c;
        largest = std::max(largest, gap);
        ++measured;
    }
    // Guards against passing with hardly anything measured: at least 52273 of the 58081 points
    // must be present.
    EXPECT_GT(measured, size_t(kSide * kSide * 9 / 10));
    // The reported deviation is the one measured here.
    EXPECT_NEAR(outcome.largestDeviation, largest, 1e-6);
    // The vertices are the scan's own doubles.
    std::set<Point> input;
    for (size_t i = 0; i < original.points.size(); i += 3)
        input.insert({original.points[i], original.points[i + 1], original.points[i + 2]});
    for (const Point& v : vertices) ASSERT_TRUE(input.count(v));
}

// The tighter tolerance is allowed twice the share of triangles, 10 % against 5 %.
INSTANTIATE_TEST_SUITE_P(Tolerances, HeightGrid, testing::Values(Case{0.05, 0.05}, Case{0.01, 0.1}));

// A scan that cannot be reduced (noise far above the tolerance) keeps every
// triangle, cut into meshes of at most the given faces that share the cuts'
// vertices.
TEST(HeightGridRough, KeepsEveryTriangleInMeshesOfAtMostMaxFaces) {
    // Static, so that the lambda can use it without a capture and still be passed to Terrain; the
    // fixed seed repeats the same heights.
    static std::mt19937 random(7);
    auto rough = [](double, double) { return std::uniform_real_distribution<double>(0, 1)(random); };
    auto none = [](double, double) { return false; };
    const pix::Scan original = Terrain(31, rough, none);
    pix::Scan scan = original;
    simplify::Outcome outcome;
    std::string error;
    ASSERT_TRUE(simplify::SimplifyScan(scan, simplify::Measure::Vertical, {0.001, 250}, "rough", outcome, error));
    // 30 x 30 cells without a hole, two triangles each.
    EXPECT_EQ(outcome.trianglesBefore, 1800u);
    EXPECT_EQ(outcome.trianglesAfter, 1800u);
    EXPECT_EQ(outcome.meshes, scan.meshes.size());
    EXPECT_EQ(scan.meshes.size(), 8u);  // 7 of 250 and one of 50
    for (const pix::Mesh& mesh : scan.meshes) {
        EXPECT_LE(mesh.FaceCount(), 250u);
        EXPECT_GT(mesh.FaceCount(), 0u);
    }
    EXPECT_EQ(simplify_test::FaceCount(scan), 1800u);
    // Vertices repeated in several meshes fall together in the set only if their doubles are
    // equal, so 961 means none was lost or altered.
    EXPECT_EQ(simplify_test::VerticesOf(scan).size(), 31u * 31u);
}

}  // namespace
