// The measure of a grid taken again after a change (MeasureDeviation with a
// Remeasure): measuring only the points of the changed rectangle and those
// the faces over them left too far gives what a whole new measure gives,
// point by point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Surface.h"

namespace {

constexpr int kSide = 200;
constexpr double kTolerance = 0.01;

uint32_t At(int row, int column) { return uint32_t(row * kSide + column); }

// A wavy floor of 2 cm waves, 1 cm apart.
std::vector<double> Floor() {
    std::vector<double> xyz;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            xyz.insert(xyz.end(), {0.01 * c, 0.01 * r, 0.02 * std::sin(0.3 * r) * std::cos(0.2 * c)});
    return xyz;
}

// The full mesh with the cells of each square (first row and column, last
// row and column) replaced by two faces over its corners.
simplify::Triangles With(const std::vector<double>& xyz, const std::vector<std::array<int, 4>>& squares) {
    const simplify::Triangles full = simplify::GridTriangles(xyz.data(), kSide, kSide);
    auto inside = [&](uint32_t p, const std::array<int, 4>& s) {
        const int r = int(p) / kSide, c = int(p) % kSide;
        return r >= s[0] && r <= s[2] && c >= s[1] && c <= s[3];
    };
    simplify::Triangles out;
    for (size_t t = 0; t < full.size(); t += 3) {
        bool replaced = false;
        for (const auto& s : squares)
            replaced |= inside(full[t], s) && inside(full[t + 1], s) && inside(full[t + 2], s);
        if (!replaced) out.insert(out.end(), &full[t], &full[t] + 3);
    }
    for (const auto& s : squares)
        out.insert(out.end(),
                   {At(s[0], s[1]), At(s[0], s[3]), At(s[2], s[3]), At(s[0], s[1]), At(s[2], s[3]), At(s[2], s[1])});
    return out;
}

TEST(Remeasure, OnlyTheChangedAndTheFartherGiveWhatAWholeMeasureGives) {
    const std::vector<double> xyz = Floor();
    const simplify::Points points{xyz.data(), size_t(kSide) * kSide, kSide, false};
    const std::vector<uint8_t> used(points.count, 1);
    const std::array<int, 4> before = {10, 10, 60, 60}, changed = {100, 120, 150, 170};
    simplify::Remeasure again;
    std::vector<uint32_t> failing;
    simplify::MeasureDeviation(points, used, With(xyz, {before}), kTolerance, failing, &again);
    ASSERT_FALSE(failing.empty());        // the first square leaves points too far
    ASSERT_FALSE(again.farther.empty());  // and measured among all faces
    const simplify::Triangles after = With(xyz, {before, changed});
    again.changed = {{uint32_t(changed[0]), uint32_t(changed[2]), uint32_t(changed[1]), uint32_t(changed[3])}};
    std::vector<uint32_t> failingAgain, failingWhole;
    const double largestAgain = simplify::MeasureDeviation(points, used, after, kTolerance, failingAgain, &again);
    simplify::Remeasure whole;
    const double largestWhole = simplify::MeasureDeviation(points, used, after, kTolerance, failingWhole, &whole);
    std::sort(failingAgain.begin(), failingAgain.end());
    std::sort(failingWhole.begin(), failingWhole.end());
    EXPECT_EQ(failingAgain, failingWhole);
    EXPECT_GT(failingWhole.size(), failing.size());  // the change is seen
    EXPECT_EQ(largestAgain, largestWhole);
    ASSERT_EQ(again.gap.size(), whole.gap.size());
    for (size_t p = 0; p < whole.gap.size(); ++p) ASSERT_EQ(again.gap[p], whole.gap[p]) << "point " << p;
}

}  // namespace
