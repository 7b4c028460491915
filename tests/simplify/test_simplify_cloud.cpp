// Clouds of points simplified into TINs: every point within the tolerance
// vertically (measured by brute force over the faces), a valid TIN, the
// corners measured points with their colours, points that share a plan
// position, degenerate clouds, and gaps left open by a longest edge.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "SimplifyScan.h"
#include "tin_check.h"

namespace {

using simplify_test::Point;
using simplify_test::Triangle;

constexpr double kTolerance = 0.05;

double Rolling(double x, double y) { return 2 * std::sin(x / 9) + 1.5 * std::cos(y / 7) + 0.01 * x; }

struct Cloud {
    std::vector<Point> points;
    size_t farShared = 0;  // points planted on another's plan position, far off in height
};

// N points at random over a SIDE x SIDE square at (X0, Y0) on the rolling
// ground, off it by up to NOISE; those for which SKIP is true are not made.
Cloud RandomGround(size_t n, double side, double x0, double y0, double noise,
                   const std::function<bool(double, double)>& skip = nullptr) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0, side), off(-noise, noise);
    Cloud cloud;
    while (cloud.points.size() < n) {
        const double x = at(random), y = at(random);
        if (skip && skip(x, y)) continue;
        cloud.points.push_back({x0 + x, y0 + y, 100 + Rolling(x, y) + off(random)});
    }
    return cloud;
}

// The classic degenerate case: an exact lattice (every quad cocircular), in
// steps of 0.5, with SKIP's points not made.
Cloud Lattice(int side, const std::function<bool(double, double)>& skip = nullptr) {
    Cloud cloud;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const double x = 0.5 * c, y = 0.5 * r;
            if (!skip || !skip(x, y)) cloud.points.push_back({x, y, Rolling(x, y)});
        }
    return cloud;
}

// Noisy ground with repeats: every 7th point again (a second return at the
// same place); every 50th once more, far above.
Cloud Repeats() {
    Cloud cloud = RandomGround(3000, 40, 0, 0, 0.005);
    const size_t n = cloud.points.size();
    for (size_t i = 0; i < n; i += 7) {
        const Point p = cloud.points[i];
        cloud.points.push_back(p);
        if (i % 50 == 0) {
            cloud.points.push_back({p[0], p[1], p[2] + 3});
            ++cloud.farShared;
        }
    }
    return cloud;
}

pix::Scan CloudScan(const Cloud& cloud) {
    pix::Scan scan;
    pix::Mesh& mesh = scan.meshes.emplace_back();
    for (const Point& p : cloud.points) mesh.vertices.insert(mesh.vertices.end(), {p[0], p[1], p[2]});
    return scan;
}

simplify::Outcome Simplify(pix::Scan& scan, double maxEdge = 0, size_t maxFaces = 1000000) {
    simplify::Settings settings{kTolerance, maxFaces};
    settings.maxEdge = maxEdge;
    simplify::Outcome outcome;
    std::string error;
    EXPECT_TRUE(simplify::SimplifyScan(scan, simplify::Measure::Vertical, settings, "cloud", outcome, error)) << error;
    return outcome;
}

// Every point of CLOUD measured by brute force: within the tolerance of
// every face over it, or one of the points the outcome says are left out
// (UNCOVERED: under no face; FAR: on a shared plan position, too far).
void ExpectWithin(const Cloud& cloud, const std::vector<Triangle>& faces, size_t& uncovered, size_t& far) {
    uncovered = far = 0;
    for (const Point& p : cloud.points) {
        const std::vector<double> gaps = simplify_test::VerticalGaps(p, faces);
        if (gaps.empty()) {
            ++uncovered;
            continue;
        }
        const double worst = *std::max_element(gaps.begin(), gaps.end());
        if (worst > kTolerance) ++far;
        ASSERT_TRUE(worst <= kTolerance || p[2] - Rolling(p[0], p[1]) > 100 + 1)
            << "point " << p[0] << " " << p[1] << " lies " << worst << " from the surface";
    }
}

TEST(SimplifyCloud, EveryPointWithinTheToleranceOfAValidTin) {
    struct Case {
        const char* name;
        Cloud cloud;
    };
    const Case cases[] = {
        {"noisy ground", RandomGround(6000, 60, 0, 0, 0.005)},
        {"UTM coordinates", RandomGround(6000, 60, 512345.678, 4012345.678, 0.005)},
        {"repeated plan positions", Repeats()},
        {"exact lattice", Lattice(70)},
        {"points on a few lines",
         [] {
             // Five rows of points at random along x, a sixth line across them:
             // nearly every triangle has collinear neighbours.
             std::mt19937 random(4);
             std::uniform_real_distribution<double> along(0, 50);
             Cloud c;
             for (int row = 0; row < 5; ++row)
                 for (int i = 0; i < 300; ++i) {
                     const double x = along(random);
                     c.points.push_back({x, 2.0 * row, Rolling(x, 2.0 * row)});
                 }
             for (int i = 0; i <= 40; ++i) c.points.push_back({1.25 * i, 0.2 * i, Rolling(1.25 * i, 0.2 * i)});
             return c;
         }()},
        {"lattice at UTM",
         [] {
             Cloud c = Lattice(50);
             for (Point& p : c.points) p = {p[0] + 500000, p[1] + 4000000, p[2]};
             return c;
         }()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        pix::Scan scan = CloudScan(test.cloud);
        const simplify::Outcome outcome = Simplify(scan);
        const auto faces = simplify_test::TrianglesOf(scan);
        ASSERT_EQ(faces.size(), outcome.trianglesAfter);
        ASSERT_GT(faces.size(), 0u);
        double area2 = 0;
        size_t outline = 0;
        simplify_test::ExpectValidTin(faces, area2, outline);
        // The faces cover the cloud's convex outline once.
        EXPECT_NEAR(area2, simplify_test::HullArea2(test.cloud.points), 1e-9 * area2);
        // The corners are measured points, the scan's own doubles.
        const std::set<Point> measured(test.cloud.points.begin(), test.cloud.points.end());
        for (const Point& v : simplify_test::VerticesOf(scan)) EXPECT_TRUE(measured.count(v));
        size_t uncovered = 0, far = 0;
        ExpectWithin(test.cloud, faces, uncovered, far);
        EXPECT_EQ(uncovered, 0u);
        EXPECT_EQ(outcome.pointsInNoFace, 0u);
        EXPECT_EQ(far, test.cloud.farShared);
        EXPECT_EQ(outcome.sharedLeftOut, test.cloud.farShared);
        EXPECT_LE(outcome.largestDeviation, kTolerance);
    }
}

TEST(SimplifyCloud, NoisyGroundTakesUnderATenthOfTheFullTriangulation) {
    const Cloud cloud = RandomGround(40000, 200, 0, 0, 0.005);
    pix::Scan scan = CloudScan(cloud);
    const simplify::Outcome outcome = Simplify(scan);
    // Any triangulation of N points, H of them on the convex outline, has 2N - H - 2 triangles.
    EXPECT_GT(outcome.trianglesBefore, 2 * cloud.points.size() - 100);
    EXPECT_LT(outcome.trianglesBefore, 2 * cloud.points.size());
    EXPECT_LT(outcome.trianglesAfter * 10, outcome.trianglesBefore);
    EXPECT_EQ(simplify::OutcomeLine("ground", {kTolerance, 1000000}, outcome).find("ground: simplified within 0.05: "),
              0u);
}

TEST(SimplifyCloud, CornersKeepTheirColoursAndLargeTinsAreCut) {
    const Cloud cloud = RandomGround(3000, 40, 0, 0, 0.02);
    pix::Scan scan = CloudScan(cloud);
    pix::PointColours& colours = scan.meshes[0].colours;
    for (size_t i = 0; i < cloud.points.size(); ++i) {
        colours.rgb.insert(colours.rgb.end(), {uint8_t(i), uint8_t(i >> 8), 7});
        colours.intensity.push_back(float(i));
    }
    const simplify::Outcome outcome = Simplify(scan, 0, 100);
    EXPECT_GT(scan.meshes.size(), 1u);
    EXPECT_EQ(outcome.meshes, scan.meshes.size());
    std::map<Point, size_t> index;
    for (size_t i = 0; i < cloud.points.size(); ++i) index[cloud.points[i]] = i;
    for (const pix::Mesh& mesh : scan.meshes) {
        EXPECT_LE(mesh.FaceCount(), 100u);
        ASSERT_EQ(mesh.colours.rgb.size(), 3 * mesh.VertexCount());
        ASSERT_EQ(mesh.colours.intensity.size(), mesh.VertexCount());
        for (size_t v = 0; v < mesh.VertexCount(); ++v) {
            const size_t i = index.at({mesh.vertices[3 * v], mesh.vertices[3 * v + 1], mesh.vertices[3 * v + 2]});
            EXPECT_EQ(mesh.colours.rgb[3 * v], uint8_t(i));
            EXPECT_EQ(mesh.colours.rgb[3 * v + 1], uint8_t(i >> 8));
            EXPECT_EQ(mesh.colours.intensity[v], float(i));
        }
    }
    for (const std::string& note : scan.notes) EXPECT_EQ(note.find("carry no colour"), std::string::npos) << note;
}

TEST(SimplifyCloud, CloudsWithoutAnAreaStayPoints) {
    const std::vector<std::vector<double>> clouds = {
        {1, 1, 0, 2, 2, 5, 4, 4, 1},  // three points on one line in plan
        {3, 4, 5, 3, 4, 9, 3, 4, 7},  // one plan position, three heights
        {1, 2, 3},
    };
    for (const auto& vertices : clouds) {
        pix::Scan scan;
        scan.meshes.emplace_back().vertices = vertices;
        const simplify::Outcome outcome = Simplify(scan);
        ASSERT_EQ(scan.meshes.size(), 1u);
        EXPECT_EQ(scan.meshes[0].vertices, vertices);
        EXPECT_TRUE(scan.meshes[0].faces.empty());
        EXPECT_EQ(outcome.trianglesAfter, 0u);
        ASSERT_EQ(scan.notes.size(), 1u);
        EXPECT_NE(scan.notes[0].find("span no area in plan"), std::string::npos) << scan.notes[0];
    }
    // Three points off one line: one face.
    pix::Scan scan;
    scan.meshes.emplace_back().vertices = {0, 0, 1, 1, 0, 2, 0, 1, 3};
    const simplify::Outcome outcome = Simplify(scan);
    EXPECT_EQ(outcome.trianglesBefore, 1u);
    EXPECT_EQ(outcome.trianglesAfter, 1u);
}

TEST(SimplifyCloud, ALakeWiderThanTheLongestEdgeStaysOpen) {
    // Points about 0.5 apart over 60 x 60, none within 12 of the lake's centre.
    const double cx = 30, cy = 30, radius = 12;
    auto lake = [&](double x, double y) { return std::hypot(x - cx, y - cy) < radius; };
    struct Case {
        const char* name;
        Cloud cloud;
    };
    const Case cases[] = {{"random", RandomGround(12000, 60, 0, 0, 0.005, lake)}, {"lattice", Lattice(121, lake)}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        pix::Scan open = CloudScan(test.cloud);
        const simplify::Outcome outcome = Simplify(open, 3);
        const auto faces = simplify_test::TrianglesOf(open);
        double area2 = 0;
        size_t outline = 0;
        simplify_test::ExpectValidTin(faces, area2, outline);
        // No face over the lake: its middle, and a ring 2 inside its shore.
        for (int k = 0; k < 64; ++k) {
            const double a = 2 * M_PI * k / 64;
            for (double r : {0.0, radius / 2, radius - 2})
                EXPECT_TRUE(simplify_test::VerticalGaps({cx + r * std::cos(a), cy + r * std::sin(a), 0}, faces).empty())
                    << "a face over the lake at radius " << r;
        }
        // Every point, the shore's too, under a face and within the tolerance.
        size_t uncovered = 0, far = 0;
        ExpectWithin(test.cloud, faces, uncovered, far);
        EXPECT_EQ(uncovered, outcome.pointsInNoFace);
        EXPECT_EQ(uncovered, 0u);
        EXPECT_LT(outcome.trianglesAfter * 3, outcome.trianglesBefore);
        // Without a longest edge the lake is bridged.
        pix::Scan bridged = CloudScan(test.cloud);
        Simplify(bridged);
        EXPECT_FALSE(simplify_test::VerticalGaps({cx, cy, 0}, simplify_test::TrianglesOf(bridged)).empty());
    }
}

TEST(SimplifyCloud, APointFarFromTheOthersIsInNoFace) {
    Cloud cloud = RandomGround(2000, 20, 0, 0, 0.005);
    cloud.points.push_back({60, 10, 100});
    pix::Scan scan = CloudScan(cloud);
    const simplify::Outcome outcome = Simplify(scan, 2);
    EXPECT_EQ(outcome.pointsInNoFace, 1u);
    size_t uncovered = 0, far = 0;
    ExpectWithin(cloud, simplify_test::TrianglesOf(scan), uncovered, far);
    EXPECT_EQ(uncovered, 1u);
    EXPECT_NE(simplify::OutcomeLine("cloud", {kTolerance, 1000000}, outcome).find("; 1 point in no face left out"),
              std::string::npos);
}

TEST(SimplifyCloud, TheLongestEdgeIsSaidToBeUnusedOnAGrid) {
    pix::Scan scan;
    scan.grid = true;
    scan.rows = scan.columns = 3;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) scan.points.insert(scan.points.end(), {double(c), double(r), 0.0});
    Simplify(scan, 2);
    ASSERT_EQ(scan.notes.size(), 1u);
    EXPECT_EQ(scan.notes[0], "cloud: --max-edge applies to clouds of points only; its grid was simplified without it");
}

TEST(SimplifyCloud, ManyDegenerateCloudsStayValidAndWithin) {
    // Lattices at UTM coordinates of 3 to 30 points a side, with a round hole,
    // rows shifted by half a step, points taken away at random, or flat
    // heights at random; 5 % of the points repeated (half of them 1 above);
    // with and without a longest edge. Each TIN valid, each point within the
    // tolerance or counted as left out.
    std::mt19937 random(99);
    std::uniform_int_distribution<int> side(3, 30), kind(0, 3);
    std::uniform_real_distribution<double> u(0, 1);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int n = side(random), k = kind(random);
        const double holeX = u(random) * n * 0.5, holeY = u(random) * n * 0.5, holeR = u(random) * n * 0.2;
        Cloud cloud;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                double x = 0.5 * c, y = 0.5 * r;
                if (std::hypot(x - holeX, y - holeY) < holeR || (k == 2 && u(random) < 0.3)) continue;
                if (k == 1) x += 0.25 * (r % 2);
                const double z = k == 3 ? 0.3 * u(random) : Rolling(3 * x, 3 * y);
                cloud.points.push_back({x + 512000, y + 4012000, z});
                if (u(random) < 0.05) cloud.points.push_back({x + 512000, y + 4012000, z + (u(random) < 0.5 ? 0 : 1)});
            }
        pix::Scan scan = CloudScan(cloud);
        const double maxEdge = round % 3 == 0 ? 0 : 0.5 + 1.5 * u(random);
        const simplify::Outcome outcome = Simplify(scan, maxEdge);
        const auto faces = simplify_test::TrianglesOf(scan);
        double area2 = 0;
        size_t outline = 0;
        simplify_test::ExpectValidTin(faces, area2, outline);
        if (maxEdge == 0) {
            EXPECT_NEAR(area2, simplify_test::HullArea2(cloud.points), 1e-9 * area2);
        }
        size_t uncovered = 0, far = 0;
        for (const Point& p : cloud.points) {
            const std::vector<double> gaps = simplify_test::VerticalGaps(p, faces);
            if (gaps.empty())
                ++uncovered;
            else
                far += *std::max_element(gaps.begin(), gaps.end()) > kTolerance;
        }
        EXPECT_EQ(uncovered, outcome.pointsInNoFace);
        EXPECT_EQ(far, outcome.sharedLeftOut);
    }
}

}  // namespace
