// The full mesh of a grid (GridTriangles), whose cells are looked at on the
// cores: a grid of several bands of tiles with missing points and depth
// jumps gives each cell's faces once, in the order of the tiles, and the same
// list whatever the number of threads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "Surface.h"
#include "on_cores.h"

namespace {

constexpr int kRows = 300, kColumns = 270;  // three bands of tiles down, three across

// A wall of steps seen from a scanner at the origin: every 37th column the
// range jumps by a metre (a depth jump), and points are missing in a
// scattered pattern and in a block.
std::vector<double> SteppedWall() {
    std::vector<double> xyz(size_t(kRows) * kColumns * 3);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            double* p = &xyz[(size_t(r) * kColumns + c) * 3];
            const bool missing = (r * 7 + c * 3) % 23 == 0 || (r >= 140 && r < 150 && c >= 100 && c < 160);
            const double range = 5.0 + (c / 37) % 2;
            const double azimuth = 0.004 * c, elevation = 0.004 * (r - kRows / 2);
            p[0] = missing ? NAN : range * std::cos(elevation) * std::cos(azimuth);
            p[1] = range * std::cos(elevation) * std::sin(azimuth);
            p[2] = range * std::sin(elevation);
        }
    return xyz;
}

simplify::Triangles WithThreads(const char* threads, const std::vector<double>& xyz, const ON_JumpCut* cut) {
    const char* was = std::getenv(on_cores::kThreadsVariable);
    const std::string kept = was ? was : "";
    setenv(on_cores::kThreadsVariable, threads, 1);
    simplify::Triangles triangles = simplify::GridTriangles(xyz.data(), kRows, kColumns, cut);
    if (was)
        setenv(on_cores::kThreadsVariable, kept.c_str(), 1);
    else
        unsetenv(on_cores::kThreadsVariable);
    return triangles;
}

}  // namespace

TEST(GridTriangles, EachCellsFacesOnceInTileOrderWhateverTheThreads) {
    const std::vector<double> xyz = SteppedWall();
    const double scanner[3] = {0, 0, 0};
    const ON_JumpCut cut = ON_JumpCut::At(scanner, ON_kDefaultJumpAngle);
    auto present = [&](size_t p) { return !std::isnan(xyz[3 * p]); };
    for (const ON_JumpCut* jumps : {static_cast<const ON_JumpCut*>(nullptr), &cut}) {
        SCOPED_TRACE(jumps ? "cut at depth jumps" : "not cut");
        const simplify::Triangles triangles = WithThreads("1", xyz, jumps);
        EXPECT_EQ(WithThreads("2", xyz, jumps), triangles);
        EXPECT_EQ(WithThreads("3", xyz, jumps), triangles);
        ASSERT_EQ(triangles.size() % 3, 0u);
        // Faces per cell, and each face's cell: its corners' first row and column.
        std::vector<int> faces(size_t(kRows - 1) * (kColumns - 1), 0);
        size_t lastTile = 0, wrongCorner = 0, outOfOrder = 0;
        const size_t tilesAcross = (kColumns - 1 + simplify::kTileSide - 1) / simplify::kTileSide;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            size_t row = SIZE_MAX, column = SIZE_MAX;
            for (int k = 0; k < 3; ++k) {
                row = std::min(row, size_t(triangles[t + k]) / kColumns);
                column = std::min(column, size_t(triangles[t + k]) % kColumns);
            }
            for (int k = 0; k < 3; ++k) {
                const size_t p = triangles[t + k], r = p / kColumns, c = p % kColumns;
                wrongCorner += !present(p) || r > row + 1 || c > column + 1 || p == triangles[t + (k + 1) % 3];
            }
            ++faces[row * (kColumns - 1) + column];
            const size_t tile = row / simplify::kTileSide * tilesAcross + column / simplify::kTileSide;
            outOfOrder += tile < lastTile;
            lastTile = tile;
        }
        EXPECT_EQ(wrongCorner, 0u);
        EXPECT_EQ(outOfOrder, 0u);
        // A cell of four present corners gives two faces, of three one, of
        // fewer none; cut, a cell across a jump gives none, and only there.
        size_t wrongCount = 0, cutCells = 0;
        for (int r = 0; r + 1 < kRows; ++r)
            for (int c = 0; c + 1 < kColumns; ++c) {
                const size_t corner[4] = {size_t(r) * kColumns + c, size_t(r) * kColumns + c + 1,
                                          size_t(r + 1) * kColumns + c + 1, size_t(r + 1) * kColumns + c};
                int count = 0;
                for (size_t p : corner) count += present(p);
                const int expected = count == 4 ? 2 : count == 3 ? 1 : 0;
                const int made = faces[size_t(r) * (kColumns - 1) + c];
                const bool acrossJump = (c + 1) % 37 == 0;
                if (jumps && acrossJump && expected > 0) {
                    cutCells += made == 0;
                    wrongCount += made != 0 && made != expected;
                } else {
                    wrongCount += made != expected;
                }
            }
        EXPECT_EQ(wrongCount, 0u);
        if (jumps) {
            EXPECT_GT(cutCells, size_t(kRows));
        }
    }
}
