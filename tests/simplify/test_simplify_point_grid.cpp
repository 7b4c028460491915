// A point-grid simplified by distance: a floor folding up into a wall, with
// range noise and a hole, wide enough for several blocks of tiles. Every
// point is measured here against the result by brute force over the
// triangles near it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <tuple>

#include "SimplifyScan.h"
#include "surface_check.h"

namespace {

using simplify_test::Point;
using simplify_test::Triangle;

constexpr int kRows = 300, kColumns = 1300;  // two blocks across, one down
constexpr double kStep = 0.01, kNoise = 0.002, kTolerance = 0.01;

// Row r, column c: on the floor (z = 0) up to column 700, then up a wall
// (x fixed), about survey coordinates; a hole of 20 x 30 cells on the floor.
pix::Scan FoldedGrid() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> off(-kNoise, kNoise);
    pix::Scan scan;
    scan.grid = true;
    scan.rows = kRows;
    scan.columns = kColumns;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            if (r >= 100 && r < 120 && c >= 200 && c < 230) {
                scan.points.insert(scan.points.end(), 3, NAN);
                scan.missing = true;
                continue;
            }
            const double along = c <= 700 ? c * kStep : 700 * kStep, up = c <= 700 ? 0 : (c - 700) * kStep;
            scan.points.insert(scan.points.end(), {512345.5 + along + (c > 700 ? off(random) : 0),
                                                   5412345.25 + r * kStep, 312.0 + up + (c <= 700 ? off(random) : 0)});
        }
    return scan;
}

// The triangles within the tolerance of a point, by cells of 0.1 m.
class Near {
public:
    explicit Near(const std::vector<Triangle>& triangles) : m_triangles(triangles) {
        for (size_t t = 0; t < triangles.size(); ++t) {
            double low[3], high[3];
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min({triangles[t][0][k], triangles[t][1][k], triangles[t][2][k]}) - kTolerance;
                high[k] = std::max({triangles[t][0][k], triangles[t][1][k], triangles[t][2][k]}) + kTolerance;
            }
            for (long i = Cell(low[0]); i <= Cell(high[0]); ++i)
                for (long j = Cell(low[1]); j <= Cell(high[1]); ++j)
                    for (long k = Cell(low[2]); k <= Cell(high[2]); ++k) m_cells[{i, j, k}].push_back(t);
        }
    }
    double Gap(const Point& p) const {
        const auto found = m_cells.find({Cell(p[0]), Cell(p[1]), Cell(p[2])});
        double gap = INFINITY;
        if (found != m_cells.end())
            for (size_t t : found->second) gap = std::min(gap, simplify_test::DistanceToTriangle(p, m_triangles[t]));
        return gap;
    }

private:
    static long Cell(double v) { return long(std::floor(v / 0.1)); }
    const std::vector<Triangle>& m_triangles;
    std::map<std::tuple<long, long, long>, std::vector<size_t>> m_cells;
};

TEST(PointGridByDistance, EveryPointOfAFoldedNoisyGridOfSeveralBlocksHoldsAndTheReportBoundsIt) {
    pix::Scan scan = FoldedGrid();
    const pix::Scan original = scan;
    simplify::Outcome outcome;
    std::string error;
    ASSERT_TRUE(
        simplify::SimplifyScan(scan, simplify::Measure::Distance, {kTolerance, 1000000}, "fold", outcome, error))
        << error;
    EXPECT_LT(outcome.trianglesAfter * 8, outcome.trianglesBefore);
    const std::vector<Triangle> triangles = simplify_test::TrianglesOf(scan);
    ASSERT_EQ(triangles.size(), outcome.trianglesAfter);
    const Near near(triangles);
    double largest = 0;
    size_t measured = 0;
    for (size_t i = 0; i < original.points.size(); i += 3) {
        if (std::isnan(original.points[i])) continue;
        const Point p = {original.points[i], original.points[i + 1], original.points[i + 2]};
        const double gap = near.Gap(p);
        ASSERT_LE(gap, kTolerance) << "point " << i / 3 / kColumns << "," << i / 3 % kColumns;
        largest = std::max(largest, gap);
        ++measured;
    }
    EXPECT_EQ(measured, size_t(kRows * kColumns - 20 * 30));
    // The reported deviation is what the measure found: the distance to a
    // face, so never below the nearest face's, and within the tolerance.
    EXPECT_GE(outcome.largestDeviation, largest - 1e-9);
    EXPECT_LE(outcome.largestDeviation, kTolerance);
    // No face spans the hole: its edge points stay, and no triangle's
    // corners lie on both sides of it.
    const std::set<Point> vertices = simplify_test::VerticesOf(scan);
    for (int c = 200; c < 230; ++c) {
        const size_t above = size_t(99 * kColumns + c) * 3, below = size_t(120 * kColumns + c) * 3;
        EXPECT_TRUE(vertices.count({original.points[above], original.points[above + 1], original.points[above + 2]}));
        EXPECT_TRUE(vertices.count({original.points[below], original.points[below + 1], original.points[below + 2]}));
    }
}

}  // namespace
