// Surfaces single-valued over their plan stay so when simplified: pixgen's
// relief as a height-grid, and the same ground as a terrain's point-grid (at
// survey coordinates, with a hole, turning either way in plan, with a little
// plan noise). No face is upright in plan (a sliver along the outline that
// the locked border used to leave) or turned over, the faces cover the full
// mesh's plan exactly once, the outline and the holes' edges are the full
// mesh's, and every point lies within the tolerance, checked here by brute
// force.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <string>

#include "ScanShapes.h"
#include "SimplifyScan.h"
#include "surface_check.h"

namespace {

using simplify_test::Point;
using simplify_test::Triangle;

constexpr int kRows = 200, kColumns = 240;
constexpr double kTolerance = 0.05;  // mm, the relief's units
constexpr double kEast = 512345.25, kNorth = 5401234.5, kHeight = 312.0;

struct Case {
    const char* name;
    bool heights;      // a height-grid, measured vertically; else a point-grid, by distance
    double holes;      // pixgen's share of missing points (its boss's shadow and dropouts)
    bool disc;         // a point-grid: a round hole of missing points
    bool mirrored;     // a point-grid: rows running south, so that its faces turn clockwise
    double planNoise;  // a point-grid: each point moved in plan by up to this
    double noise;      // pixgen's noise of the heights
};

void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }

// pixgen's relief (0.5 mm apart) at survey coordinates: a height-grid's
// points where the grid places them, or a point-grid of the same ground.
pix::Scan Ground(const Case& test) {
    const pix::Scan relief = pixgen::MakeRelief(kRows, kColumns, 5, test.noise, test.holes);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> off(-test.planNoise, test.planNoise);
    pix::Scan scan;
    scan.grid = true;
    scan.rows = kRows;
    scan.columns = kColumns;
    const double nan = NAN;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const double height = relief.points[size_t(r) * kColumns + size_t(c)];
            const bool inDisc = test.disc && std::hypot(r - 80.0, c - 150.0) < 18;
            if (std::isnan(height) || inDisc) {
                scan.points.insert(scan.points.end(), {nan, nan, nan});
                scan.missing = true;
                continue;
            }
            const double x = c * relief.spacing[0] + off(random), y = r * relief.spacing[1] + off(random);
            scan.points.insert(scan.points.end(), {kEast + x, kNorth + (test.mirrored ? -y : y), kHeight + height});
        }
    return scan;
}

// The full mesh as the simplifier makes it of a grid (two triangles of a cell
// of four corners, one of three), as indices of grid points.
std::vector<std::array<size_t, 3>> FullMesh(const pix::Scan& scan) {
    std::vector<std::array<size_t, 3>> out;
    auto present = [&](size_t p) { return !std::isnan(scan.points[3 * p]); };
    const size_t w = size_t(scan.columns);
    for (size_t r = 0; r + 1 < size_t(scan.rows); ++r)
        for (size_t c = 0; c + 1 < w; ++c) {
            const size_t corner[4] = {r * w + c, r * w + c + 1, (r + 1) * w + c + 1, (r + 1) * w + c};
            size_t kept[4], n = 0;
            for (size_t p : corner)
                if (present(p)) kept[n++] = p;
            if (n >= 3) out.push_back({kept[0], kept[1], kept[2]});
            if (n == 4) out.push_back({kept[0], kept[2], kept[3]});
        }
    return out;
}

// Twice the plan area of T, signed by its turn.
double PlanCross(const Triangle& t) {
    return (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]);
}

double LongestPlanSide(const Triangle& t) {
    double most = 0;
    for (int k = 0; k < 3; ++k)
        most = std::max(most, std::hypot(t[(k + 1) % 3][0] - t[k][0], t[(k + 1) % 3][1] - t[k][1]));
    return most;
}

// The sides of TRIANGLES that no other triangle runs the other way: the
// outline and the edges of holes, each from one point to the next.
std::set<std::pair<Point, Point>> Border(const std::vector<Triangle>& triangles) {
    std::set<std::pair<Point, Point>> sides;
    for (const Triangle& t : triangles)
        for (int k = 0; k < 3; ++k) sides.insert({t[k], t[(k + 1) % 3]});
    std::set<std::pair<Point, Point>> border;
    for (const auto& side : sides)
        if (!sides.count({side.second, side.first})) border.insert(side);
    return border;
}

// The triangles by the plan cells (of 4 mm) their plan box, widened by the
// tolerance, touches.
class PlanCells {
public:
    explicit PlanCells(const std::vector<Triangle>& triangles) {
        for (const Triangle& t : triangles) {
            double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
            for (const Point& p : t)
                for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
            for (long i = Cell(low[0] - kTolerance, 0); i <= Cell(high[0] + kTolerance, 0); ++i)
                for (long j = Cell(low[1] - kTolerance, 1); j <= Cell(high[1] + kTolerance, 1); ++j)
                    m_cells[{i, j}].push_back(&t);
        }
    }
    const std::vector<const Triangle*>& At(double x, double y) { return m_cells[{Cell(x, 0), Cell(y, 1)}]; }

private:
    static long Cell(double v, int axis) { return long(std::floor((v - (axis ? kNorth : kEast)) / 4)); }
    std::map<std::pair<long, long>, std::vector<const Triangle*>> m_cells;
};

class SingleValued : public testing::TestWithParam<Case> {};

TEST_P(SingleValued, NoFaceUprightOrOverlappingInPlanOutlineKeptEveryPointWithinTolerance) {
    const Case test = GetParam();
    const pix::Scan original = Ground(test);
    pix::Scan scan = original;
    simplify::Outcome outcome;
    std::string error;
    ASSERT_TRUE(simplify::SimplifyScan(scan, test.heights ? simplify::Measure::Vertical : simplify::Measure::Distance,
                                       {kTolerance, 1000000}, test.name, outcome, error))
        << error;
    EXPECT_LT(outcome.trianglesAfter * 2, outcome.trianglesBefore);
    const std::vector<Triangle> triangles = simplify_test::TrianglesOf(scan);
    ASSERT_EQ(triangles.size(), outcome.trianglesAfter);

    // Every face turns the way the full mesh's faces turn, none upright.
    const double turn = test.mirrored ? -1 : 1;
    double area = 0;
    for (const Triangle& t : triangles) {
        const double side = LongestPlanSide(t);
        ASSERT_GT(turn * PlanCross(t), 1e-6 * side * side)
            << "a face upright or turned over in plan at " << t[0][0] - kEast << "," << t[0][1] - kNorth;
        area += turn * PlanCross(t) / 2;
    }
    // They cover the full mesh's plan, no more: with every face turning the
    // same way, no two overlap.
    std::vector<Triangle> full;
    for (const auto& f : FullMesh(original)) {
        Triangle t;
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) t[k][a] = original.points[3 * f[k] + a];
        full.push_back(t);
    }
    double fullArea = 0;
    for (const Triangle& t : full) fullArea += turn * PlanCross(t) / 2;
    EXPECT_NEAR(area, fullArea, 1e-9 * fullArea);
    // The outline and the holes' edges are the full mesh's, side by side.
    EXPECT_EQ(Border(triangles), Border(full));

    // Every point of a face of the full mesh lies within the tolerance:
    // vertically under the face over it, or by distance to the faces near it.
    std::vector<uint8_t> used(size_t(kRows) * kColumns, 0);
    for (const auto& f : FullMesh(original))
        for (size_t p : f) used[p] = 1;
    PlanCells cells(triangles);
    for (size_t p = 0; p < used.size(); ++p) {
        if (!used[p]) continue;
        const Point q = {original.points[3 * p], original.points[3 * p + 1], original.points[3 * p + 2]};
        double gap = INFINITY;
        for (const Triangle* t : cells.At(q[0], q[1])) {
            double w[3];
            if (!test.heights)
                gap = std::min(gap, simplify_test::DistanceToTriangle(q, *t));
            else if (simplify_test::PlanWeights(*t, q[0], q[1], w) && w[0] > -1e-9 && w[1] > -1e-9 && w[2] > -1e-9)
                gap = std::min(gap, std::fabs(q[2] - (w[0] * (*t)[0][2] + w[1] * (*t)[1][2] + w[2] * (*t)[2][2])));
        }
        ASSERT_LE(gap, kTolerance) << "point " << p / kColumns << "," << p % kColumns;
    }
}

INSTANTIATE_TEST_SUITE_P(Grounds, SingleValued,
                         testing::Values(Case{"relief", true, 0, false, false, 0, 0},
                                         Case{"relief_with_holes", true, 10, false, false, 0, 0},
                                         Case{"terrain_with_a_hole", false, 0, true, false, 0, 0},
                                         Case{"terrain_turning_clockwise", false, 10, true, true, 0, 0},
                                         Case{"noisy_terrain", false, 0, true, false, 0.01, pixgen::kReliefNoise}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
