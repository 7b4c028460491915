// Simplification held to the tolerance. meshoptimizer collapses edges while
// its estimate of the error stays under a target; that estimate is not the
// deviation of the points, so every point is measured afterwards. Around each
// point that lies too far, the full mesh's own triangles are kept, and the
// rest is simplified again with the kept region's edges locked as borders, so
// that both meet edge to edge; the rounds go on until every point is within
// the tolerance.
//
// The surface is simplified in tiles (blocks of grid cells, runs of a mesh's
// triangles), each with its edges locked, on all cores: meshoptimizer's memory
// follows a tile's size, and a round after the first redoes only the tiles
// where points failed; a whole tile flat within a slab of half the tolerance
// is first reduced to the fan of its outline instead, or else its flat parts
// to theirs, the rest simplified with their edges locked (FlatTiles.cpp). The
// tiles' results, joined in blocks of 8 x 8 tiles, are simplified once more
// with only the outline, the holes, the kept regions and the blocks' edges
// locked, which takes away the tiles' seams; the blocks too run on the cores,
// and a later round redoes only those of redone tiles.
// A surface of up to one block (a grid of 1024 x 1024 cells) is joined whole.
#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "Surface.h"
#include "on_cores.h"

namespace simplify {

namespace {

// meshoptimizer's targets, as shares of the tolerance: its estimate runs
// below the measured deviation, so a margin saves rounds. With tiles, the
// tiles' pass and the pass over their joined results each take a share.
constexpr double kAloneShare = 0.5;
constexpr double kTileShare = 0.3;
constexpr double kJoinedShare = 0.3;
// The thickness of a tile's slab, as a share of the tolerance, under which
// the tile is a fan of its outline (FlatTiles.cpp).
constexpr double kFlatShare = 0.5;
// A block: the tiles whose results are joined and simplified together,
// kBlockTiles x kBlockTiles tiles of a grid, kBlockTiles^2 tiles of a mesh.
constexpr uint32_t kBlockTiles = 8;
// Rounds before the full mesh itself is the result.
constexpr int kRounds = 12;

// The rows and columns of the points of block B of a grid, first and last.
std::array<uint32_t, 4> BlockBox(const Points& points, uint32_t b) {
    const uint32_t width = uint32_t(points.columns), across = (width + kTileSide - 1) / kTileSide;
    const uint32_t blocksAcross = (across + kBlockTiles - 1) / kBlockTiles, side = kBlockTiles * kTileSide;
    const uint32_t row = b / blocksAcross * side, column = b % blocksAcross * side;
    return {row, row + side, column, column + side};
}

// The block of tile I.
uint32_t BlockOf(const Points& points, uint32_t i) {
    if (points.columns <= 0) return i / (kBlockTiles * kBlockTiles);
    const uint32_t width = uint32_t(points.columns), across = (width + kTileSide - 1) / kTileSide;
    const uint32_t blocksAcross = (across + kBlockTiles - 1) / kBlockTiles;
    return (i / across / kBlockTiles) * blocksAcross + (i % across) / kBlockTiles;
}

// Marks in KEPT the triangles of FULL within WIDTH rings of the points FROM,
// and in DIRTY the tiles they lie in; RING is scratch of one entry per point.
// A ring's triangles are looked for only in the tiles of the points of the
// ring before (TOUCHED), each tile's triangles made once a ring.
void KeepAround(const FullMesh& full, const std::vector<uint32_t>& from, int width, std::vector<bool>& kept,
                std::vector<uint8_t>& ring, std::vector<uint8_t>& dirty) {
    std::fill(ring.begin(), ring.end(), 0);
    std::vector<uint32_t> edge;  // the points of ring r
    for (uint32_t p : from)
        if (!ring[p]) ring[p] = 1, edge.push_back(p);
    std::vector<uint8_t> touched(full.TileCount());
    Triangles tile;
    for (int r = 1; r <= width && !edge.empty(); ++r) {
        std::fill(touched.begin(), touched.end(), 0);
        for (uint32_t p : edge) full.MarkTilesOf(p, touched);
        edge.clear();
        for (size_t i = 0; i < touched.size(); ++i) {
            if (!touched[i]) continue;
            tile.clear();
            full.AppendTile(i, tile);
            for (size_t e = 0; e < tile.size(); e += 3) {
                const size_t t = full.Start(i) + e / 3;
                const uint32_t* corner = &tile[e];
                if (kept[t] || (ring[corner[0]] != r && ring[corner[1]] != r && ring[corner[2]] != r)) continue;
                kept[t] = true;
                dirty[i] = 1;
                for (int k = 0; k < 3; ++k)
                    if (ring[corner[k]] == 0) ring[corner[k]] = uint8_t(r + 1), edge.push_back(corner[k]);
            }
        }
    }
}

// The middle of the points USED: the floats meshoptimizer works on are taken
// about it (a scan at survey coordinates would lose its millimetres in float).
std::array<double, 3> Middle(const Points& points, const std::vector<uint8_t>& used) {
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t p = 0; p < used.size(); ++p)
        for (int k = 0; k < 3 && used[p]; ++k) {
            low[k] = std::min(low[k], points[p][k]);
            high[k] = std::max(high[k], points[p][k]);
        }
    return {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
}

// The points TRIANGLES use, in USED (in the order of first use), and
// TRIANGLES renumbered over them in INDICES. A slot per point of the box of
// rows and columns (of a grid) or of the range of points they span gives a
// point's new number, unless that box is far larger than the part; then the
// used points are sorted and looked up.
void Renumber(const Points& points, const Triangles& triangles, std::vector<uint32_t>& used, Triangles& indices) {
    indices.resize(triangles.size());
    const uint32_t width = points.columns > 0 ? uint32_t(points.columns) : 0;
    uint32_t low[2] = {UINT32_MAX, UINT32_MAX}, high[2] = {0, 0};  // row, column (or point, 0)
    for (uint32_t p : triangles) {
        const uint32_t at[2] = {width ? p / width : p, width ? p % width : 0};
        for (int k = 0; k < 2; ++k) low[k] = std::min(low[k], at[k]), high[k] = std::max(high[k], at[k]);
    }
    const size_t across = size_t(high[1] - low[1]) + 1, box = (size_t(high[0] - low[0]) + 1) * across;
    if (box <= 4 * triangles.size() + 65536) {
        std::vector<int32_t> slot(box, -1);
        for (size_t i = 0; i < triangles.size(); ++i) {
            const uint32_t p = triangles[i];
            const size_t at = width ? size_t(p / width - low[0]) * across + (p % width - low[1]) : size_t(p - low[0]);
            if (slot[at] < 0) {
                slot[at] = int32_t(used.size());
                used.push_back(p);
            }
            indices[i] = uint32_t(slot[at]);
        }
        return;
    }
    used = triangles;
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (size_t i = 0; i < triangles.size(); ++i)
        indices[i] = uint32_t(std::lower_bound(used.begin(), used.end(), triangles[i]) - used.begin());
}

// Simplifies TRIANGLES with meshoptimizer to the absolute target TARGET, its
// borders locked, over only the vertices they use, as floats about MIDDLE.
Triangles SimplifyPart(const Points& points, const std::array<double, 3>& middle, const Triangles& triangles,
                       double target) {
    if (triangles.empty()) return {};
    std::vector<uint32_t> used;
    Triangles indices;
    Renumber(points, triangles, used, indices);
    std::vector<float> positions(3 * used.size());
    for (size_t i = 0; i < used.size(); ++i)
        for (int k = 0; k < 3; ++k) positions[3 * i + k] = float(points[used[i]][k] - middle[k]);
    const float scale = meshopt_simplifyScale(positions.data(), used.size(), 3 * sizeof(float));
    const float relative = scale > 0 ? float(target / scale) : 0.0f;
    Triangles result(indices.size());
    result.resize(meshopt_simplify(result.data(), indices.data(), indices.size(), positions.data(), used.size(),
                                   3 * sizeof(float), 0, relative, meshopt_SimplifyLockBorder, nullptr));
    // Kept for the rounds to come: at its own size, not the part's.
    result.shrink_to_fit();
    for (uint32_t& i : result) i = used[i];
    return result;
}

}  // namespace

Triangles SimplifyWithin(const Points& points, const FullMesh& full, double tolerance, double& largest) {
    const std::vector<uint8_t> used = UsedPoints(points.count, full);
    const std::array<double, 3> middle = Middle(points, used);
    const size_t tiles = full.TileCount();
    const bool alone = tiles <= 1;
    // The blocks the tiles' results are joined in: one for a surface of up to
    // kBlockTiles x kBlockTiles tiles, else several, joined side by side.
    std::vector<uint32_t> blockOf(tiles);
    for (size_t i = 0; i < tiles; ++i) blockOf[i] = BlockOf(points, uint32_t(i));
    const size_t blocks = tiles ? *std::max_element(blockOf.begin(), blockOf.end()) + 1 : 0;
    std::vector<Triangles> simplified(tiles), joined(blocks);
    std::vector<bool> kept(full.TriangleCount(), false);
    std::vector<uint8_t> ring, dirty(tiles, 1), dirtyBlocks(blocks, 1), hasKept(tiles, 0);
    std::vector<uint32_t> failing, unsound;
    // A surface single-valued over its plan stays so (PlanSurface.cpp).
    const int turn = PlanTurn(points, full);
    // A grid's measure after the first takes again only the points of the
    // blocks redone (and those measured among all faces): the faces over the
    // others are those of blocks left as they were. A mended surface may have
    // changed anywhere, and is measured whole.
    Remeasure again;
    const bool remeasure = points.columns > 0 && turn == 0;
    for (int round = 1;; ++round) {
        std::vector<uint32_t> work, blockWork;
        for (size_t i = 0; i < tiles; ++i)
            if (dirty[i]) work.push_back(uint32_t(i));
        for (size_t b = 0; b < blocks; ++b)
            if (dirtyBlocks[b]) blockWork.push_back(uint32_t(b));
        std::fill(dirty.begin(), dirty.end(), 0);
        std::fill(dirtyBlocks.begin(), dirtyBlocks.end(), 0);
        on_cores::ParallelFor(
            int(work.size()), work.size() > 1 ? on_cores::Threads() : 1u,
            [&](int w) {
                const uint32_t i = work[size_t(w)];
                Triangles part;
                // A flat whole tile as a fan of its outline: the join simplifies it.
                if (!alone && !hasKept[i] && FlatTile(points, full, i, kFlatShare * tolerance, part)) {
                    simplified[i] = std::move(part);
                    return;
                }
                // Else its flat parts so, the rest simplified with their edges locked.
                Triangles fans;
                if (!alone && !hasKept[i] && FlatParts(points, full, i, kFlatShare * tolerance, fans, part)) {
                    simplified[i] = SimplifyPart(points, middle, part, kTileShare * tolerance);
                    simplified[i].insert(simplified[i].end(), fans.begin(), fans.end());
                    simplified[i].shrink_to_fit();
                    return;
                }
                full.AppendTile(i, part);
                if (hasKept[i]) {  // the kept triangles left out
                    size_t to = 0;
                    for (size_t e = 0; e < part.size(); e += 3)
                        if (!kept[full.Start(i) + e / 3]) std::copy_n(&part[e], 3, &part[to]), to += 3;
                    part.resize(to);
                }
                simplified[i] = SimplifyPart(points, middle, part, (alone ? kAloneShare : kTileShare) * tolerance);
            },
            [](int) {});
        on_cores::ParallelFor(
            int(blockWork.size()), blockWork.size() > 1 ? on_cores::Threads() : 1u,
            [&](int w) {
                const uint32_t b = blockWork[size_t(w)];
                Triangles part;
                for (size_t i = 0; i < tiles; ++i)
                    if (blockOf[i] == b) part.insert(part.end(), simplified[i].begin(), simplified[i].end());
                joined[b] = alone ? std::move(part) : SimplifyPart(points, middle, part, kJoinedShare * tolerance);
            },
            [](int) {});
        Triangles result, tile;
        for (const Triangles& block : joined) result.insert(result.end(), block.begin(), block.end());
        for (size_t i = 0; i < tiles; ++i) {
            if (!hasKept[i]) continue;
            tile.clear();
            full.AppendTile(i, tile);
            for (size_t e = 0; e < tile.size(); e += 3)
                if (kept[full.Start(i) + e / 3]) result.insert(result.end(), &tile[e], &tile[e] + 3);
        }
        unsound.clear();
        if (turn != 0) MendPlan(points, turn, result, unsound);
        again.changed.clear();
        if (remeasure)
            for (uint32_t b : blockWork) again.changed.push_back(BlockBox(points, b));
        largest = MeasureDeviation(points, used, result, tolerance, failing, remeasure ? &again : nullptr);
        failing.insert(failing.end(), unsound.begin(), unsound.end());
        if (failing.empty()) return result;
        if (round == kRounds) {
            largest = 0;  // every point is a corner of the full mesh
            return full.All();
        }
        ring.resize(points.count);
        // One ring at first: a point that fails again and again widens it.
        KeepAround(full, failing, std::max(1, round - 3), kept, ring, dirty);
        for (size_t i = 0; i < tiles; ++i)
            if (dirty[i]) dirtyBlocks[blockOf[i]] = 1, hasKept[i] = 1;
    }
}

}  // namespace simplify
