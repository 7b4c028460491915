// Simplification held to the tolerance. meshoptimizer collapses edges while
// its estimate of the error stays under a target; that estimate is not the
// deviation of the points, so every point is measured afterwards. Around each
// point that lies too far, the full mesh's own triangles are kept, and the
// rest is simplified again with the kept region's edges locked as borders, so
// that both meet edge to edge; the rounds go on until every point is within
// the tolerance.
//
// The surface is simplified in tiles (blocks of grid cells, runs of a mesh's
// triangles), each with its edges locked, so that meshoptimizer's memory
// follows a tile's size and a round after the first redoes only the tiles
// where points failed; the tiles' results, joined, are simplified once more
// with only the outline, the holes and the kept regions locked, which takes
// away the tiles' seams.
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Surface.h"

namespace simplify {

namespace {

// meshoptimizer's targets, as shares of the tolerance: its estimate runs
// below the measured deviation, so a margin saves rounds. With tiles, the
// tiles' pass and the pass over their joined results each take a share.
constexpr double kAloneShare = 0.5;
constexpr double kTileShare = 0.3;
constexpr double kJoinedShare = 0.3;
// A tile: 128 x 128 cells of a grid, 32768 triangles of a mesh.
constexpr uint32_t kTileSide = 128;
constexpr uint32_t kTileTriangles = 32768;
// Rounds before the full mesh itself is the result.
constexpr int kRounds = 12;

// The triangles of FULL around each point, as lists per point.
struct Around {
    std::vector<uint32_t> start, triangles;

    Around(size_t points, const Triangles& full) : start(points + 1, 0), triangles(full.size()) {
        for (uint32_t p : full) ++start[p + 1];
        for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (size_t i = 0; i < full.size(); ++i) triangles[next[full[i]]++] = uint32_t(i / 3);
    }
};

// Marks in KEPT the triangles of FULL within WIDTH rings of the points FROM,
// and in DIRTY the tiles they lie in.
void KeepAround(const Around& around, const Triangles& full, const std::vector<uint32_t>& tileOf,
                std::vector<uint32_t> from, int width, std::vector<uint8_t>& kept, std::vector<uint8_t>& reached,
                std::vector<uint8_t>& dirty) {
    std::fill(reached.begin(), reached.end(), 0);
    std::vector<uint32_t> next;
    for (uint32_t p : from) reached[p] = 1;
    for (int ring = 0; ring < width && !from.empty(); ++ring) {
        next.clear();
        for (uint32_t p : from)
            for (uint32_t e = around.start[p]; e < around.start[p + 1]; ++e) {
                const uint32_t t = around.triangles[e];
                if (kept[t]) continue;
                kept[t] = 1;
                dirty[tileOf[t]] = 1;
                for (int k = 0; k < 3; ++k) {
                    const uint32_t q = full[3 * size_t(t) + k];
                    if (!reached[q]) {
                        reached[q] = 1;
                        next.push_back(q);
                    }
                }
            }
        from.swap(next);
    }
}

// The points as floats about the middle of the used ones (a scan at survey
// coordinates would lose its millimetres in float).
std::vector<float> LocalFloats(const Points& points, const Triangles& full) {
    std::vector<uint8_t> used(points.count, 0);
    for (uint32_t p : full) used[p] = 1;
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t p = 0; p < points.count; ++p)
        if (used[p])
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], points[p][k]);
                high[k] = std::max(high[k], points[p][k]);
            }
    std::vector<float> local(3 * points.count, 0.0f);
    for (size_t p = 0; p < points.count; ++p)
        if (used[p])
            for (int k = 0; k < 3; ++k) local[3 * p + k] = float(points[p][k] - (low[k] + high[k]) / 2);
    return local;
}

// Simplifies TRIANGLES (indices into the floats LOCAL) with meshoptimizer to
// the absolute target TARGET, its borders locked, over only the vertices they
// use; SLOT is scratch of one entry per point, all -1, left so.
Triangles SimplifyPart(const std::vector<float>& local, const Triangles& triangles, double target,
                       std::vector<int32_t>& slot) {
    if (triangles.empty()) return {};
    std::vector<uint32_t> points;
    Triangles indices(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        const uint32_t p = triangles[i];
        if (slot[p] < 0) {
            slot[p] = int32_t(points.size());
            points.push_back(p);
        }
        indices[i] = uint32_t(slot[p]);
    }
    std::vector<float> positions(3 * points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        std::copy_n(&local[3 * size_t(points[i])], 3, &positions[3 * i]);
        slot[points[i]] = -1;
    }
    const float scale = meshopt_simplifyScale(positions.data(), points.size(), 3 * sizeof(float));
    const float relative = scale > 0 ? float(target / scale) : 0.0f;
    Triangles result(indices.size());
    result.resize(meshopt_simplify(result.data(), indices.data(), indices.size(), positions.data(), points.size(),
                                   3 * sizeof(float), 0, relative, meshopt_SimplifyLockBorder, nullptr));
    for (uint32_t& i : result) i = points[i];
    return result;
}

// The tile of each triangle of FULL, and the number of tiles.
std::vector<uint32_t> Tiles(const Points& points, const Triangles& full, size_t& count) {
    std::vector<uint32_t> tileOf(full.size() / 3);
    if (points.columns > 0) {
        const uint32_t width = uint32_t(points.columns), across = (width + kTileSide - 1) / kTileSide;
        count = 0;
        for (size_t t = 0; t < tileOf.size(); ++t) {
            const uint32_t p = std::min({full[3 * t], full[3 * t + 1], full[3 * t + 2]});
            tileOf[t] = (p / width / kTileSide) * across + (p % width) / kTileSide;
            count = std::max(count, size_t(tileOf[t]) + 1);
        }
    } else {
        for (size_t t = 0; t < tileOf.size(); ++t) tileOf[t] = uint32_t(t / kTileTriangles);
        count = (tileOf.size() + kTileTriangles - 1) / kTileTriangles;
    }
    return tileOf;
}

}  // namespace

Triangles SimplifyWithin(const Points& points, const Triangles& full, double tolerance, double& largest) {
    const std::vector<float> local = LocalFloats(points, full);
    size_t tileCount = 0;
    const std::vector<uint32_t> tileOf = Tiles(points, full, tileCount);
    const bool alone = tileCount <= 1;
    std::vector<std::vector<uint32_t>> tiles(tileCount);  // the triangles of each tile
    for (size_t t = 0; t < tileOf.size(); ++t) tiles[tileOf[t]].push_back(uint32_t(t));
    std::vector<Triangles> simplified(tileCount);
    std::vector<uint8_t> kept(tileOf.size(), 0), reached, dirty(tileCount, 1);
    std::vector<int32_t> slot(points.count, -1);
    std::unique_ptr<Around> around;
    std::vector<uint32_t> failing;
    Triangles part;
    for (int round = 1;; ++round) {
        for (size_t i = 0; i < tileCount; ++i) {
            if (!dirty[i]) continue;
            part.clear();
            for (uint32_t t : tiles[i])
                if (!kept[t]) part.insert(part.end(), &full[3 * size_t(t)], &full[3 * size_t(t)] + 3);
            simplified[i] = SimplifyPart(local, part, (alone ? kAloneShare : kTileShare) * tolerance, slot);
            dirty[i] = 0;
        }
        Triangles result;
        for (const Triangles& tile : simplified) result.insert(result.end(), tile.begin(), tile.end());
        if (!alone) result = SimplifyPart(local, result, kJoinedShare * tolerance, slot);
        for (size_t t = 0; t < kept.size(); ++t)
            if (kept[t]) result.insert(result.end(), &full[3 * t], &full[3 * t] + 3);
        largest = MeasureDeviation(points, full, result, tolerance, failing);
        if (failing.empty()) return result;
        if (round == kRounds) {
            largest = 0;  // every point is a corner of the full mesh
            return full;
        }
        if (!around) {
            around = std::make_unique<Around>(points.count, full);
            reached.assign(points.count, 0);
        }
        // One ring at first: a point that fails again and again widens it.
        KeepAround(*around, full, tileOf, failing, std::max(1, round - 3), kept, reached, dirty);
    }
}

}  // namespace simplify
