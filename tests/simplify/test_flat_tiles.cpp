// The first reduction of a flat tile (FlatTile): a whole tile whose points lie
// within the slab becomes the fan from its middle point to its outline, every
// outline edge once, turning as its cells; a tile with a step, a missing
// point, a fold back over itself, or (for a height-grid) too steep a slope
// keeps its cells for meshoptimizer.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "Surface.h"

namespace {

constexpr int kSide = 129;  // one whole tile of 128 x 128 cells
constexpr double kThickness = 0.005;

struct Case {
    const char* name;
    bool vertical;
    double (*height)(int row, int column);  // off the tilted plane
    double (*across)(int row, int column);  // the x of a point
    bool missing;                           // a point of the tile left out
    bool flat;                              // a fan is expected
};

double Noise(int row, int column) { return 0.001 * std::sin(row * 12.9898 + column * 78.233); }
double Step(int row, int column) { return (column > 60 ? 0.02 : 0.0) + Noise(row, column); }
double Straight(int, int column) { return 0.01 * column; }
double FoldedBack(int, int column) { return 0.01 * std::abs(column - 64); }

const Case kCases[] = {
    {"noisy_plane", false, Noise, Straight, false, true},
    {"noisy_plane_height_grid", true, Noise, Straight, false, true},
    {"step", false, Step, Straight, false, false},
    {"missing_point", false, Noise, Straight, true, false},
    {"folded_back", false, Noise, FoldedBack, false, false},
};

class FlatTiles : public testing::TestWithParam<Case> {};

TEST_P(FlatTiles, AFanOfTheOutlineOnlyWhereTheTileIsWholeFlatAndOnce) {
    const Case& test = GetParam();
    std::vector<double> xyz;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const bool gone = test.missing && r == 40 && c == 70;
            // A plane rising 0.3 along the rows, about survey coordinates.
            xyz.insert(xyz.end(), {gone ? NAN : 500000.0 + test.across(r, c), 5400000.0 + 0.01 * r,
                                   200.0 + 0.003 * r + test.height(r, c)});
        }
    const simplify::Points points{xyz.data(), size_t(kSide) * kSide, kSide, test.vertical};
    const simplify::FullMesh full = simplify::FullMesh::OfGrid(xyz.data(), kSide, kSide);
    ASSERT_EQ(full.TileCount(), 1u);
    simplify::Triangles fan = {7, 8, 9};
    const bool made = simplify::FlatTile(points, full, 0, kThickness, fan);
    ASSERT_EQ(made, test.flat);
    if (!made) {
        EXPECT_EQ(fan, (simplify::Triangles{7, 8, 9}));
        return;
    }
    // Every outline edge once, in the turn of the cells (the first row left
    // to right), each face on the middle point.
    const uint32_t middle = 64 * kSide + 64;
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    ASSERT_EQ(fan.size(), 3 + 3u * 4 * (kSide - 1));
    for (size_t t = 3; t < fan.size(); t += 3) {
        EXPECT_EQ(fan[t], middle);
        ++edges[{fan[t + 1], fan[t + 2]}];
    }
    auto at = [](int r, int c) { return uint32_t(r * kSide + c); };
    for (int k = 0; k < kSide - 1; ++k) {
        EXPECT_EQ((edges[{at(0, k), at(0, k + 1)}]), 1);
        EXPECT_EQ((edges[{at(k, kSide - 1), at(k + 1, kSide - 1)}]), 1);
        EXPECT_EQ((edges[{at(kSide - 1, k + 1), at(kSide - 1, k)}]), 1);
        EXPECT_EQ((edges[{at(k + 1, 0), at(k, 0)}]), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Tiles, FlatTiles, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A height-grid measures vertically: a slope whose slab is thin across the
// plane but thick upright is no flat tile.
TEST(FlatTiles, ASteepHeightGridIsMeasuredUpright) {
    std::vector<double> xyz;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) xyz.insert(xyz.end(), {0.01 * c, 0.01 * r, 5.0 * 0.01 * r + 0.9 * Noise(r, c)});
    const simplify::FullMesh full = simplify::FullMesh::OfGrid(xyz.data(), kSide, kSide);
    simplify::Triangles fan;
    EXPECT_TRUE(FlatTile(simplify::Points{xyz.data(), xyz.size() / 3, kSide, false}, full, 0, kThickness, fan));
    fan.clear();
    EXPECT_FALSE(FlatTile(simplify::Points{xyz.data(), xyz.size() / 3, kSide, true}, full, 0, kThickness, fan));
}

}  // namespace

namespace {

// A tile flat but for a bump in one of its 4 x 4 parts: the other fifteen
// parts become fans of their outlines, the bumped part's cells stay as the
// full mesh has them.
TEST(FlatParts, TheFlatPartsAsFansTheOthersAsTheirCells) {
    std::vector<double> xyz;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const double bump = r > 40 && r < 56 && c > 72 && c < 88 ? 0.05 : 0.0;
            xyz.insert(xyz.end(), {0.01 * c, 0.01 * r, 0.002 * r + bump + Noise(r, c)});
        }
    const simplify::Points points{xyz.data(), xyz.size() / 3, kSide, false};
    const simplify::FullMesh full = simplify::FullMesh::OfGrid(xyz.data(), kSide, kSide);
    simplify::Triangles fans, rest;
    ASSERT_FALSE(simplify::FlatTile(points, full, 0, kThickness, fans));
    ASSERT_TRUE(simplify::FlatParts(points, full, 0, kThickness, fans, rest));
    EXPECT_EQ(fans.size(), 15u * 4 * 32 * 3);
    ASSERT_EQ(rest.size(), 32u * 32 * 2 * 3);
    // The bumped part: rows 32 to 64, columns 64 to 96.
    for (uint32_t p : rest) {
        EXPECT_GE(int(p) / kSide, 32);
        EXPECT_LE(int(p) / kSide, 64);
        EXPECT_GE(int(p) % kSide, 64);
        EXPECT_LE(int(p) % kSide, 96);
    }
    // No fan has a corner inside the bumped part.
    for (uint32_t p : fans) {
        const int r = int(p) / kSide, c = int(p) % kSide;
        EXPECT_FALSE(r > 32 && r < 64 && c > 64 && c < 96) << r << "," << c;
    }
}

}  // namespace
