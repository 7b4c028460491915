// The TIN's triangulation on points on one circle (every in-circle test
// undecided): an edge made across the fan by flips, the triangulation valid
// after it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tin/Predicates.h"
#include "tin/Triangulation.h"

namespace {

using simplify::tin::kNone;
using simplify::tin::Point;
using simplify::tin::Triangulation;

// Each triangle counter-clockwise with an area, each edge's twin its reverse.
void ExpectValid(const Triangulation& tri, const std::vector<Point>& points) {
    for (uint32_t t = 0; t < tri.Triangles(); ++t) {
        const Point &a = points[tri.Corner(3 * t)], &b = points[tri.Corner(3 * t + 1)],
                    &c = points[tri.Corner(3 * t + 2)];
        EXPECT_EQ(simplify::tin::Orient(a.x, a.y, b.x, b.y, c.x, c.y), 1) << "triangle " << t;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t e = 3 * t + k, twin = tri.Twin(e);
            if (twin == kNone) continue;
            EXPECT_EQ(tri.Twin(twin), e);
            EXPECT_EQ(tri.Corner(twin), tri.Corner(3 * t + (k + 1) % 3));
            EXPECT_EQ(tri.Fixed(twin), tri.Fixed(e));
        }
    }
}

TEST(TinTriangulation, AnEdgeAcrossAFanOfCocircularPointsIsMadeAndFixed) {
    // Twelve points on a circle about survey coordinates (as near as doubles
    // come): the fan from the first, flipped only where the in-circle test is
    // certain.
    std::vector<Point> points;
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * M_PI * i / 12;
        points.push_back({512345 + 10 * std::cos(a), 4012345 + 10 * std::sin(a), 0, kNone, uint32_t(i), 0});
    }
    std::vector<uint32_t> hull;
    for (uint32_t i = 0; i < 12; ++i) hull.push_back(i);
    Triangulation tri(points.data());
    tri.TriangulateHull(hull);
    ASSERT_EQ(tri.Triangles(), 10u);
    ExpectValid(tri, points);
    tri.IndexCorners(points.size());
    EXPECT_EQ(tri.EdgeBetween(3, 9), kNone);
    // The edges the segment from 3 to 9 crosses: each must go by a flip.
    auto side = [&](uint32_t a, uint32_t b, uint32_t c) {
        return simplify::tin::Orient(points[a].x, points[a].y, points[b].x, points[b].y, points[c].x, points[c].y);
    };
    int crossing = 0;
    for (uint32_t e = 0; e < 3 * tri.Triangles(); ++e) {
        const uint32_t c = tri.Corner(e), d = tri.Corner(e % 3 == 2 ? e - 2 : e + 1);
        crossing += c < d && side(3, 9, c) * side(3, 9, d) < 0 && side(c, d, 3) * side(c, d, 9) < 0;
    }
    ASSERT_GE(crossing, 2);
    int flips = 0;
    ASSERT_TRUE(tri.Recover(3, 9, [&](uint32_t t, uint32_t u) {
        ++flips;
        EXPECT_EQ(tri.Twin(3 * t + 1) / 3, u);
    }));
    EXPECT_GE(flips, crossing);
    const uint32_t e = tri.EdgeBetween(3, 9);
    ASSERT_NE(e, kNone);
    EXPECT_TRUE(tri.Fixed(e));
    EXPECT_EQ(tri.Triangles(), 10u);
    ExpectValid(tri, points);
    // An edge already there is only fixed.
    ASSERT_TRUE(tri.Recover(0, 1, [&](uint32_t, uint32_t) { ADD_FAILURE() << "a flip where none was needed"; }));
    EXPECT_TRUE(tri.Fixed(tri.EdgeBetween(0, 1)));
}

}  // namespace
