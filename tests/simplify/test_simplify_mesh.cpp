// Meshes simplified: a closed, noisy sphere within its tolerance, and what a
// scan's meshes hold besides a surface.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ScanReaders.h"
#include "SimplifyScan.h"
#include "surface_check.h"

namespace {

using simplify_test::Point;

// A closed sphere of radius 10 about survey coordinates, its points off the
// sphere by up to NOISE: poles, rings of latitude, triangles between them.
pix::Mesh NoisySphere(int rings, int around, double noise) {
    // The fixed seed repeats the same noise on every run, so a failure can be reproduced.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> off(-noise, noise);
    pix::Mesh mesh;
    auto add = [&](double theta, double phi) {
        // Noise moves a vertex only along its radius, so with 0.01 the radii lie between 9.99 and
        // 10.01 and neighbours keep their directions.
        const double r = 10 + off(random);
        mesh.vertices.insert(mesh.vertices.end(),
                             {6543210.5 + r * std::sin(theta) * std::cos(phi),
                              1234567.25 + r * std::sin(theta) * std::sin(phi), 100 + r * std::cos(theta)});
    };
    // The order of the add calls fixes the indices used below: the north pole is vertex 0, then
    // come the rings from 1 to rings - 1, and the south pole is last.
    add(0, 0);
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < around; ++j) add(M_PI * i / rings, 2 * M_PI * j / around);
    add(M_PI, 0);
    const int32_t south = int32_t(mesh.VertexCount() - 1);
    // The modulo closes each ring: with 120 around, at(1, 120) is vertex 1 again, not 121, which
    // starts ring 2.
    auto at = [&](int i, int j) { return int32_t(1 + (i - 1) * around + (j % around)); };
    for (int j = 0; j < around; ++j) {
        // Caps and quads run their shared edges in opposite directions, so the sphere is closed
        // and turned one way throughout.
        const int32_t north[3] = {0, at(1, j), at(1, j + 1)};
        scanfiles::AddPolygon(mesh, north, 3);
        const int32_t bottom[3] = {south, at(rings - 1, j + 1), at(rings - 1, j)};
        scanfiles::AddPolygon(mesh, bottom, 3);
        for (int i = 1; i + 1 < rings; ++i) {
            const int32_t quad[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            scanfiles::AddPolygon(mesh, quad, 4);
        }
    }
    return mesh;
}

TEST(SimplifyMesh, ClosedNoisySphereWithinItsTolerance) {
    constexpr double kTolerance = 0.05;
    pix::Scan scan;
    scan.meshes.push_back(NoisySphere(60, 120, 0.01));
    // SimplifyScan changes the scan in place, so the full vertices are copied first to measure
    // against.
    const pix::Mesh original = scan.meshes[0];
    simplify::Outcome outcome;
    std::string error;
    ASSERT_TRUE(
        simplify::SimplifyScan(scan, simplify::Measure::Distance, {kTolerance, 1000000}, "sphere", outcome, error));
    // Two caps of 120 triangles and 58 bands of 120 quads, two triangles each: 240 + 13920 =
    // 14160.
    EXPECT_EQ(outcome.trianglesBefore, 2u * 120 + 2u * 120 * 58);
    EXPECT_LT(outcome.trianglesAfter * 4, outcome.trianglesBefore);
    const auto triangles = simplify_test::TrianglesOf(scan);
    ASSERT_EQ(triangles.size(), outcome.trianglesAfter);
    double largest = 0;
    for (size_t v = 0; v < original.vertices.size(); v += 3) {
        const Point p = {original.vertices[v], original.vertices[v + 1], original.vertices[v + 2]};
        // Starting at infinity makes an empty result fail the tolerance check.
        double gap = INFINITY;
        for (const auto& t : triangles) gap = std::min(gap, simplify_test::DistanceToTriangle(p, t));
        ASSERT_LE(gap, kTolerance) << "vertex " << v / 3;
        largest = std::max(largest, gap);
    }
    // At these coordinates doubles lie about 1e-9 apart, so 1e-6 leaves room for rounding.
    EXPECT_NEAR(outcome.largestDeviation, largest, 1e-6);
}

TEST(SimplifyMesh, PointsWithoutFacesStayAndStrayVerticesAreCounted) {
    pix::Scan scan;
    pix::Mesh points;
    points.vertices = {1, 2, 3, 4, 5, 6};
    scan.meshes.push_back(points);
    // A flat square of 10 x 10 quads, and a vertex no face uses.
    pix::Mesh plane;
    for (int r = 0; r <= 10; ++r)
        for (int c = 0; c <= 10; ++c) plane.vertices.insert(plane.vertices.end(), {double(c), double(r), 5.0});
    // Added after the 121 grid points, this vertex gets index 121 and leaves the quads' indices as
    // they are.
    plane.vertices.insert(plane.vertices.end(), {50.0, 50.0, 50.0});
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            // Rows hold 11 points, so the first quad is 0, 1, 12, 11.
            const int32_t quad[4] = {r * 11 + c, r * 11 + c + 1, (r + 1) * 11 + c + 1, (r + 1) * 11 + c};
            scanfiles::AddPolygon(plane, quad, 4);
        }
    scan.meshes.push_back(plane);
    simplify::Outcome outcome;
    std::string error;
    ASSERT_TRUE(simplify::SimplifyScan(scan, simplify::Measure::Distance, {0.001, 1000000}, "parts", outcome, error));
    ASSERT_EQ(scan.meshes.size(), 2u);
    EXPECT_EQ(scan.meshes[0].vertices, points.vertices);
    EXPECT_EQ(outcome.trianglesBefore, 200u);
    EXPECT_LT(outcome.trianglesAfter, 200u);
    // The two points of the mesh without faces are not counted here.
    EXPECT_EQ(outcome.pointsInNoFace, 1u);
    // The square's outline stays: its 40 edge points, and nothing else.
    EXPECT_EQ(scan.meshes[1].VertexCount(), 40u);
    // The 36 characters end with the space after 200, so the text that follows is left open.
    EXPECT_EQ(simplify::OutcomeLine("parts", {0.001, 1000000}, outcome).substr(0, 36),
              "parts: simplified within 0.001: 200 ");
    EXPECT_NE(simplify::OutcomeLine("parts", {0.001, 1000000}, outcome).find("; 1 point in no face left out"),
              std::string::npos);
}

}  // namespace
