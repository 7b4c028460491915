#pragma once
// Checks of a TIN made apart from the TIN's own code: brute force over its
// faces in doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "surface_check.h"

namespace simplify_test {

// Twice the signed plan area of T (counter-clockwise positive), about its
// first corner.
inline double PlanArea2(const Triangle& t) {
    return (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]);
}

// The vertical gaps of point P to every face whose closed plan holds it
// (empty when none does).
inline std::vector<double> VerticalGaps(const Point& p, const std::vector<Triangle>& faces) {
    std::vector<double> gaps;
    for (const Triangle& t : faces) {
        double w[3];
        if (!PlanWeights(t, p[0], p[1], w)) continue;
        if (std::min({w[0], w[1], w[2]}) < -1e-12) continue;
        gaps.push_back(std::fabs(p[2] - (w[0] * t[0][2] + w[1] * t[1][2] + w[2] * t[2][2])));
    }
    return gaps;
}

// A valid TIN: each face counter-clockwise seen from above with an area in
// plan, each edge in each direction in one face only (so each inner edge
// shared by two faces in opposite directions). Gives twice the sum of the
// faces' plan areas and the number of edges on the outline.
inline void ExpectValidTin(const std::vector<Triangle>& faces, double& area2, size_t& outline) {
    std::map<std::pair<Point, Point>, int> directed;
    area2 = 0;
    for (const Triangle& t : faces) {
        const double a = PlanArea2(t);
        EXPECT_GT(a, 0) << "a face turned over or upright in plan at " << t[0][0] << " " << t[0][1];
        area2 += a;
        for (int k = 0; k < 3; ++k) {
            const Point a2 = {t[k][0], t[k][1], 0}, b2 = {t[(k + 1) % 3][0], t[(k + 1) % 3][1], 0};
            const int uses = ++directed[std::make_pair(a2, b2)];
            EXPECT_EQ(uses, 1) << "an edge twice in one direction";
        }
    }
    outline = 0;
    for (const auto& [edge, count] : directed) outline += directed.count({edge.second, edge.first}) ? 0 : 1;
}

// Twice the area of the convex hull of POINTS' plan positions.
inline double HullArea2(std::vector<Point> points) {
    std::sort(points.begin(), points.end());
    auto cross = [](const Point& o, const Point& a, const Point& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    std::vector<Point> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    double area2 = 0;
    for (size_t i = 1; i + 2 < k; ++i) area2 += cross(hull[0], hull[i], hull[i + 1]);
    return area2;
}

}  // namespace simplify_test
