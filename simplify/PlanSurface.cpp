// A surface that is single-valued over its plan (a height-grid, a terrain's
// point-grid) kept so: every simplified face turns the way the full mesh's
// faces turn in plan, none upright (no area in plan) or turned over.
//
// meshoptimizer keeps the locked vertices (the outline, the holes' edges, the
// edges of kept regions and of blocks), but it may collapse the last free
// vertex beside a run of them that lie in a straight line, and the faces left
// there have three corners on that line: upright. Where the tiles' locked
// edges are freed for the join, each side of such a line may have kept
// vertices on it that the other side has not, and upright faces close the
// seam from both sides. meshoptimizer also checks a collapse against the turn
// of the faces in space, not in plan. Such a face shares a side with a face
// beside it; where the two make a quadrilateral whose other diagonal gives two
// faces that turn the right way, that side is flipped (an upright face's
// longest side first). Two upright faces of a seam whose longest side is the
// one they share are flipped to two whose longest sides lie on the faces
// beside them; two faces of the same corners turning opposite ways cancel and
// go. None of this moves a vertex or the outline, so the surface is measured
// again as before; a face that cannot be mended fails its corners, and the
// full mesh is kept around them.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Surface.h"

namespace simplify {

namespace {

// A face of a point-grid is upright when its plan's height over its longest
// side is below this share of that side.
constexpr double kFlat = 1e-6;
// Passes of flips: a run of upright faces along a line is mended from its
// end next to a sound face, one face a pass.
constexpr int kMendPasses = 64;

// The plan turn of A, B, C: twice its area in plan, of the sign of its turn.
// A height-grid's is taken over row and column numbers (an affine image of its
// plan, turning the same way), exact; a point-grid's over its x and y, shared
// by its longest side squared (so that size does not matter), 0 when below
// kFlat.
double Turn(const Points& points, uint32_t a, uint32_t b, uint32_t c) {
    if (points.Vertical()) {
        const int64_t width = points.columns;
        const int64_t ca = int64_t(a) % width, ra = int64_t(a) / width;
        const int64_t cb = int64_t(b) % width - ca, rb = int64_t(b) / width - ra;
        const int64_t cc = int64_t(c) % width - ca, rc = int64_t(c) / width - ra;
        return double(cb * rc - cc * rb);
    }
    const double* pa = points[a];
    const double* pb = points[b];
    const double* pc = points[c];
    const double bx = pb[0] - pa[0], by = pb[1] - pa[1], cx = pc[0] - pa[0], cy = pc[1] - pa[1];
    const double dx = cx - bx, dy = cy - by;
    const double longest = std::max({bx * bx + by * by, cx * cx + cy * cy, dx * dx + dy * dy});
    const double turn = longest > 0 ? (bx * cy - by * cx) / longest : 0.0;
    return std::fabs(turn) < kFlat ? 0.0 : turn;
}

// The square of the length of A - B in the plan Turn takes.
double PlanLength(const Points& points, uint32_t a, uint32_t b) {
    if (points.Vertical()) {
        const int64_t width = points.columns;
        const double dc = double(int64_t(a) % width - int64_t(b) % width),
                     dr = double(int64_t(a) / width - int64_t(b) / width);
        return dc * dc + dr * dr;
    }
    const double dx = points[a][0] - points[b][0], dy = points[a][1] - points[b][1];
    return dx * dx + dy * dy;
}

// The side of triangle T (k: from corner k to the next) longest in plan.
int LongestSide(const Points& points, const uint32_t* t) {
    int longest = 0;
    double most = -1;
    for (int k = 0; k < 3; ++k) {
        const double length = PlanLength(points, t[k], t[(k + 1) % 3]);
        if (length > most) most = length, longest = k;
    }
    return longest;
}

// A face of a pair that cancels, in MendPlan's marks.
constexpr uint8_t kGone = 2;

uint64_t EdgeKey(uint32_t from, uint32_t to) { return uint64_t(from) << 32 | to; }

}  // namespace

int PlanTurn(const Points& points, const FullMesh& full) {
    if (points.columns <= 0) return 0;
    if (points.Vertical()) return 1;
    int turn = 0;
    Triangles tile;
    for (size_t i = 0; i < full.TileCount(); ++i) {
        tile.clear();
        full.AppendTile(i, tile);
        for (size_t t = 0; t < tile.size(); t += 3) {
            const double at = Turn(points, tile[t], tile[t + 1], tile[t + 2]);
            const int sign = at > 0 ? 1 : at < 0 ? -1 : 0;
            if (sign == 0 || (turn != 0 && sign != turn)) return 0;
            turn = sign;
        }
    }
    return turn;
}

void MendPlan(const Points& points, int turn, Triangles& surface, std::vector<uint32_t>& failing) {
    auto sound = [&](uint32_t a, uint32_t b, uint32_t c) { return Turn(points, a, b, c) * turn > 0; };
    std::vector<uint32_t> bad;
    for (int pass = 0;; ++pass) {
        bad.clear();
        for (size_t t = 0; t < surface.size(); t += 3)
            if (!sound(surface[t], surface[t + 1], surface[t + 2])) bad.push_back(uint32_t(t / 3));
        if (bad.empty()) return;
        if (pass == kMendPasses) break;
        // The faces beside the unsound ones: across edge A -> B of one, the
        // face that runs B -> A.
        std::unordered_map<uint64_t, uint32_t> beside;
        beside.reserve(3 * bad.size());
        for (uint32_t t : bad)
            for (int k = 0; k < 3; ++k) beside.emplace(EdgeKey(surface[3 * t + (k + 1) % 3], surface[3 * t + k]), 0);
        for (size_t t = 0; t < surface.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                const auto found = beside.find(EdgeKey(surface[t + k], surface[t + (k + 1) % 3]));
                if (found != beside.end()) found->second = uint32_t(t / 3) + 1;  // 0: none
            }
        std::vector<uint8_t> changed(surface.size() / 3, 0);
        bool flipped = false;
        for (uint32_t t : bad) {
            if (changed[t]) continue;
            uint32_t* face = &surface[3 * t];
            // Its sides, the longest first: an upright face's long side is
            // the one to flip.
            int order[3] = {0, 1, 2};
            double length[3];
            for (int k = 0; k < 3; ++k) length[k] = PlanLength(points, face[k], face[(k + 1) % 3]);
            std::sort(order, order + 3, [&](int i, int j) { return length[i] > length[j]; });
            for (int k : order) {
                // This face A, B, C across A -> B from the face B, A, Y: the
                // quadrilateral A, Y, B, C, its other diagonal C - Y.
                const uint32_t a = face[k], b = face[(k + 1) % 3], c = face[(k + 2) % 3];
                const auto found = beside.find(EdgeKey(b, a));
                if (found == beside.end() || found->second == 0 || changed[found->second - 1]) continue;
                const uint32_t n = found->second - 1;
                uint32_t* other = &surface[3 * n];
                int at = 0;
                while (at < 3 && !(other[at] == b && other[(at + 1) % 3] == a)) ++at;
                if (at == 3) continue;
                const uint32_t y = other[(at + 2) % 3];
                if (y == c) {
                    // The same corners turning the other way: the two faces
                    // cancel (no area between them, the same sides), and go.
                    changed[t] = changed[n] = kGone;
                    flipped = true;
                    break;
                }
                // Two upright faces on one line whose shared side is the
                // longest of both (a seam closed from both sides, each side's
                // vertices on it missing from the other's) become two upright
                // faces whose longest sides are shared with the faces beside
                // them, which the next pass flips.
                const bool seam = k == order[0] && Turn(points, a, b, c) == 0 && Turn(points, b, a, y) == 0 &&
                                  LongestSide(points, other) == at;
                if (!seam && (!sound(c, a, y) || !sound(y, b, c))) continue;
                face[0] = c, face[1] = a, face[2] = y;
                other[0] = y, other[1] = b, other[2] = c;
                changed[t] = changed[n] = 1;
                flipped = true;
                break;
            }
        }
        if (!flipped) break;
        size_t kept = 0;
        for (size_t t = 0; t < changed.size(); ++t)
            if (changed[t] != kGone) std::copy_n(&surface[3 * t], 3, &surface[3 * kept++]);
        surface.resize(3 * kept);
    }
    for (uint32_t t : bad) failing.insert(failing.end(), &surface[3 * t], &surface[3 * t] + 3);
}

}  // namespace simplify
