// The measure of every point against the simplified surface: vertically over
// the plan of a height-grid, else as the distance to the nearest triangle.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Surface.h"
#include "on_cores.h"

namespace simplify {

namespace {

constexpr double kUnmeasured = std::numeric_limits<double>::infinity();
// Points measured by one thread's item, rows of a grid measured by one item.
constexpr size_t kChunk = 65536;
constexpr int64_t kBandRows = 32;

// Appends to OUT, in order, every i of [0, COUNT) for which TAKE(i), the
// pieces looked through on the cores.
template <class Take>
void Gather(size_t count, std::vector<uint32_t>& out, Take take);

// Calls BODY(from, to) for the ranges of [0, COUNT) in pieces of STEP, on the cores.
template <class Body>
void InPieces(size_t count, size_t step, Body body) {
    const size_t pieces = (count + step - 1) / step;
    on_cores::ParallelFor(int(pieces), pieces > 1 ? on_cores::Threads() : 1u,
                          [&](int i) { body(size_t(i) * step, std::min(count, size_t(i + 1) * step)); });
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

template <class Take>
void Gather(size_t count, std::vector<uint32_t>& out, Take take) {
    std::vector<std::vector<uint32_t>> pieces((count + kChunk - 1) / kChunk);
    InPieces(count, kChunk, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (take(i)) pieces[from / kChunk].push_back(uint32_t(i));
    });
    for (const auto& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
}

// The vertical gap of every grid point under SURFACE, its triangles taken in
// the plan of row and column numbers, where a height-grid's plan is an affine
// image of the grid's: the weights of a point are the same in both, and exact.
// A triangle turned over in plan, or over a missing point (a face across a
// hole), puts its corners in FAILING. An upright triangle (no area in plan)
// holds its corners: MendPlan has flipped such faces away or failed their
// corners already.
void VerticalGaps(const Points& points, const Triangles& surface, std::vector<double>& gap,
                  std::vector<uint32_t>& failing) {
    const int64_t width = points.columns;
    for (size_t t = 0; t < surface.size(); t += 3) {
        int64_t c[3], r[3];
        double z[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = int64_t(surface[t + k]) % width;
            r[k] = int64_t(surface[t + k]) / width;
            z[k] = points[surface[t + k]][2];
        }
        const int64_t area = (c[1] - c[0]) * (r[2] - r[0]) - (c[2] - c[0]) * (r[1] - r[0]);
        if (area < 0) {  // turned over
            failing.insert(failing.end(), &surface[t], &surface[t] + 3);
            continue;
        }
        if (area == 0) {  // upright: its corners lie on it, the other points are measured on the faces beside it
            for (int k = 0; k < 3; ++k) gap[surface[t + k]] = 0;
            continue;
        }
        const int64_t top = std::min({r[0], r[1], r[2]}), bottom = std::max({r[0], r[1], r[2]});
        for (int64_t pr = top; pr <= bottom; ++pr) {
            // Edge i -> j keeps (cj - ci)(pr - ri) - (rj - ri)(pc - ci) >= 0 inside: A - B pc >= 0.
            int64_t first = std::min({c[0], c[1], c[2]}), last = std::max({c[0], c[1], c[2]});
            int64_t edge[3][2];
            for (int i = 0; i < 3; ++i) {
                const int j = (i + 1) % 3;
                const int64_t a = (c[j] - c[i]) * (pr - r[i]) + (r[j] - r[i]) * c[i], b = r[j] - r[i];
                edge[i][0] = a;
                edge[i][1] = b;
                if (b > 0)
                    last = std::min(last, FloorDiv(a, b));
                else if (b < 0)
                    first = std::max(first, -FloorDiv(a, -b));
                else if (a < 0)
                    last = first - 1;
            }
            for (int64_t pc = first; pc <= last; ++pc) {
                const size_t point = size_t(pr * width + pc);
                if (std::isnan(points[point][2])) {  // a face over a hole
                    failing.insert(failing.end(), &surface[t], &surface[t] + 3);
                    pr = bottom;
                    break;
                }
                // The weight of corner k is the edge opposite it, over the area.
                const double w0 = double(edge[1][0] - edge[1][1] * pc), w1 = double(edge[2][0] - edge[2][1] * pc),
                             w2 = double(edge[0][0] - edge[0][1] * pc);
                const double height = (w0 * z[0] + w1 * z[1] + w2 * z[2]) / double(area);
                const double d = std::fabs(points[point][2] - height);
                gap[point] = std::min(gap[point], d);
            }
        }
    }
}

struct Vec {
    double x, y, z;
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
};

// The nearest point of triangle ABC to P, by the region of the plan P falls in.
Vec NearestOnTriangle(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
    const Vec ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec bp = p - b;
    const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec cp = p - c;
    const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double sum = va + vb + vc;
    if (!(sum > 0)) return a;  // no area: its corners were taken above
    return a + ab * (vb / sum) + ac * (vc / sum);
}

// The distance of every point of a grid to the triangles of SURFACE that
// cover it in the plan of row and column numbers: each point lies on its own
// rows' faces, so the one over it is the nearest but where the surface folds
// (an edge of a wall, a step). GAP keeps the smallest found, an upper bound
// of the point's distance to the surface. The rows are measured in bands of
// kBandRows on the cores, each band through the triangles reaching into it.
// With REDO (a flag a point), only the points flagged are measured.
void CoverDistances(const Points& points, const Triangles& surface, std::vector<double>& gap,
                    const std::vector<uint8_t>* redo) {
    const int64_t width = points.columns, rows = int64_t(points.count) / width;
    const size_t bands = size_t((rows + kBandRows - 1) / kBandRows);
    auto rowsOf = [&](size_t t, int64_t& top, int64_t& bottom) {
        top = INT64_MAX, bottom = 0;
        for (int k = 0; k < 3; ++k) {
            const int64_t r = int64_t(surface[t + k]) / width;
            top = std::min(top, r), bottom = std::max(bottom, r);
        }
    };
    // The triangles of each band: band b's are list[start[b]] up to list[start[b + 1]].
    std::vector<uint32_t> start(bands + 1, 0), list;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t t = 0; t < surface.size(); t += 3) {
            int64_t top, bottom;
            rowsOf(t, top, bottom);
            for (int64_t b = top / kBandRows; b <= bottom / kBandRows; ++b) {
                if (pass == 0)
                    ++start[size_t(b) + 1];
                else
                    list[start[size_t(b)]++] = uint32_t(t / 3);
            }
        }
        if (pass == 0) {
            for (size_t b = 1; b <= bands; ++b) start[b] += start[b - 1];
            list.resize(start.back());
        } else {
            for (size_t b = bands; b > 0; --b) start[b] = start[b - 1];
            start[0] = 0;
        }
    }
    InPieces(bands, 1, [&](size_t band, size_t) {
        const int64_t first = int64_t(band) * kBandRows, last = std::min(rows, first + kBandRows) - 1;
        if (redo && std::find(redo->begin() + first * width, redo->begin() + (last + 1) * width, 1) ==
                        redo->begin() + (last + 1) * width)
            return;
        for (uint32_t e = start[band]; e < start[band + 1]; ++e) {
            const size_t t = size_t(list[e]) * 3;
            uint32_t corner[3] = {surface[t], surface[t + 1], surface[t + 2]};
            int64_t c[3], r[3];
            for (int k = 0; k < 3; ++k) c[k] = int64_t(corner[k]) % width, r[k] = int64_t(corner[k]) / width;
            int64_t area = (c[1] - c[0]) * (r[2] - r[0]) - (c[2] - c[0]) * (r[1] - r[0]);
            if (area == 0) continue;  // upright in plan: its points are measured on other faces or below
            if (area < 0) {           // turned over in plan: still a face of the surface
                std::swap(corner[1], corner[2]), std::swap(c[1], c[2]), std::swap(r[1], r[2]);
                area = -area;
            }
            const Vec a{points[corner[0]][0], points[corner[0]][1], points[corner[0]][2]};
            const Vec b = Vec{points[corner[1]][0], points[corner[1]][1], points[corner[1]][2]} - a;
            const Vec cc = Vec{points[corner[2]][0], points[corner[2]][1], points[corner[2]][2]} - a;
            const int64_t top = std::max(first, std::min({r[0], r[1], r[2]}));
            const int64_t bottom = std::min(last, std::max({r[0], r[1], r[2]}));
            for (int64_t pr = top; pr <= bottom; ++pr) {
                int64_t from = std::min({c[0], c[1], c[2]}), to = std::max({c[0], c[1], c[2]});
                for (int i = 0; i < 3; ++i) {
                    const int j = (i + 1) % 3;
                    const int64_t ea = (c[j] - c[i]) * (pr - r[i]) + (r[j] - r[i]) * c[i], eb = r[j] - r[i];
                    if (eb > 0)
                        to = std::min(to, FloorDiv(ea, eb));
                    else if (eb < 0)
                        from = std::max(from, -FloorDiv(ea, -eb));
                    else if (ea < 0)
                        to = from - 1;
                }
                for (int64_t pc = from; pc <= to; ++pc) {
                    const double* p = points[size_t(pr * width + pc)];
                    if (std::isnan(p[0]) || (redo && !(*redo)[size_t(pr * width + pc)])) continue;
                    const Vec q = Vec{p[0], p[1], p[2]} - a;
                    const Vec d = q - NearestOnTriangle(q, Vec{0, 0, 0}, b, cc);
                    double& g = gap[size_t(pr * width + pc)];
                    g = std::min(g, std::sqrt(d.Dot(d)));
                }
            }
        }
    });
}

// The distance of each point of WHICH to the nearest triangle of SURFACE
// within TOLERANCE (farther ones are not looked for: such a point fails
// either way), through a grid of cells over them and the surface, each listing
// the triangles that come within TOLERANCE of it. The points are measured on
// the cores.
void SurfaceDistances(const Points& points, const std::vector<uint32_t>& which, const Triangles& surface,
                      double tolerance, std::vector<double>& gap) {
    if (surface.empty() || which.empty()) return;
    double low[3] = {kUnmeasured, kUnmeasured, kUnmeasured}, high[3] = {-kUnmeasured, -kUnmeasured, -kUnmeasured};
    // Over the points looked for and the surface's corners: a point outside
    // the cells takes the nearest.
    for (const std::vector<uint32_t>* list : {&which, &surface})
        for (uint32_t p : *list)
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], points[p][k]);
                high[k] = std::max(high[k], points[p][k]);
            }
    auto local = [&](uint32_t p) { return Vec{points[p][0] - low[0], points[p][1] - low[1], points[p][2] - low[2]}; };
    const size_t triangles = surface.size() / 3;
    double side = 0, extent = 0;
    for (size_t t = 0; t < surface.size(); t += 3) {
        const Vec a = local(surface[t]), b = local(surface[t + 1]), c = local(surface[t + 2]);
        side += std::max({std::fabs(a.x - b.x), std::fabs(a.x - c.x), std::fabs(a.y - b.y), std::fabs(a.y - c.y),
                          std::fabs(a.z - b.z), std::fabs(a.z - c.z)});
    }
    for (int k = 0; k < 3; ++k) extent = std::max(extent, high[k] - low[k]);
    double cell = std::max({side / double(triangles), tolerance, extent * 1e-6, 1e-300});
    size_t n[3];
    for (;;) {
        for (int k = 0; k < 3; ++k) n[k] = size_t((high[k] - low[k]) / cell) + 1;
        if (double(n[0]) * double(n[1]) * double(n[2]) <= 2.0 * double(triangles) + 4096) break;
        cell *= 1.25;
    }
    auto index = [&](double value, int k) {
        const double i = std::floor(value / cell);
        return size_t(std::clamp(i, 0.0, double(n[k] - 1)));
    };
    std::vector<uint32_t> start(n[0] * n[1] * n[2] + 1, 0);
    std::vector<uint32_t> list;
    // Twice over the triangles: counting the cells' entries, then filling them.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t t = 0; t < surface.size(); t += 3) {
            const Vec a = local(surface[t]), b = local(surface[t + 1]), c = local(surface[t + 2]);
            size_t from[3], to[3];
            const double lo[3] = {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})};
            const double hi[3] = {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})};
            for (int k = 0; k < 3; ++k) {
                from[k] = index(lo[k] - tolerance, k);
                to[k] = index(hi[k] + tolerance, k);
            }
            for (size_t i = from[0]; i <= to[0]; ++i)
                for (size_t j = from[1]; j <= to[1]; ++j)
                    for (size_t k = from[2]; k <= to[2]; ++k) {
                        const size_t at = (i * n[1] + j) * n[2] + k;
                        if (pass == 0)
                            ++start[at + 1];
                        else
                            list[start[at]++] = uint32_t(t / 3);
                    }
        }
        if (pass == 0) {
            for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
            list.resize(start.back());
        } else {
            // The filling moved each start to its cell's end, the next one's start.
            for (size_t i = start.size() - 1; i > 0; --i) start[i] = start[i - 1];
            start[0] = 0;
        }
    }
    InPieces(which.size(), kChunk, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const uint32_t p = which[i];
            const Vec q = local(p);
            const size_t at = (index(q.x, 0) * n[1] + index(q.y, 1)) * n[2] + index(q.z, 2);
            double best = gap[p];
            for (uint32_t e = start[at]; e < start[at + 1]; ++e) {
                const size_t t = size_t(list[e]) * 3;
                const Vec d = q - NearestOnTriangle(q, local(surface[t]), local(surface[t + 1]), local(surface[t + 2]));
                best = std::min(best, std::sqrt(d.Dot(d)));
            }
            gap[p] = best;
        }
    });
}

}  // namespace

std::vector<uint8_t> UsedPoints(size_t count, const FullMesh& full) {
    std::vector<uint8_t> used(count, 0);
    Triangles tile;
    for (size_t i = 0; i < full.TileCount(); ++i) {
        tile.clear();
        full.AppendTile(i, tile);
        for (uint32_t point : tile) used[point] = 1;
    }
    return used;
}

double MeasureDeviation(const Points& points, const std::vector<uint8_t>& used, const Triangles& surface,
                        double tolerance, std::vector<uint32_t>& failing, Remeasure* again) {
    const bool keep = again && points.columns > 0 && !points.Vertical();
    std::vector<double> own;
    std::vector<double>& gap = keep ? again->gap : own;
    // The points to measure again, when a measure before left their distances.
    std::vector<uint8_t> redo;
    if (keep && gap.size() == points.count) {
        redo.assign(points.count, 0);
        const size_t width = size_t(points.columns), rows = points.count / width;
        for (const std::array<uint32_t, 4>& box : again->changed)
            for (size_t r = box[0]; r <= std::min<size_t>(box[1], rows - 1); ++r)
                std::fill(redo.begin() + ptrdiff_t(r * width + box[2]),
                          redo.begin() + ptrdiff_t(r * width + std::min<size_t>(box[3], width - 1) + 1), 1);
        for (uint32_t p : again->farther) redo[p] = 1;
        InPieces(points.count, kChunk, [&](size_t from, size_t to) {
            for (size_t p = from; p < to; ++p)
                if (redo[p]) gap[p] = kUnmeasured;
        });
    } else {
        gap.assign(points.count, kUnmeasured);
    }
    failing.clear();
    if (points.Vertical()) {
        VerticalGaps(points, surface, gap, failing);
    } else {
        // A grid's points are measured first against the faces over them;
        // those found farther than TOLERANCE (or under no face) are looked
        // for among all faces near them.
        if (points.columns > 0) CoverDistances(points, surface, gap, redo.empty() ? nullptr : &redo);
        std::vector<uint32_t> farther;
        Gather(points.count, farther, [&](size_t p) { return used[p] && !(gap[p] <= tolerance); });
        SurfaceDistances(points, farther, surface, tolerance, gap);
        if (keep) again->farther = std::move(farther);
    }
    // The failures found above (a vertical measure's turned-over faces), then
    // every point farther than the tolerance.
    Gather(points.count, failing, [&](size_t p) { return used[p] && !(gap[p] <= tolerance); });
    std::vector<double> largest((points.count + kChunk - 1) / kChunk, 0.0);
    InPieces(points.count, kChunk, [&](size_t from, size_t to) {
        double& most = largest[from / kChunk];
        for (size_t p = from; p < to; ++p)
            if (used[p] && gap[p] <= tolerance) most = std::max(most, gap[p]);
    });
    if (!failing.empty()) return kUnmeasured;
    return largest.empty() ? 0.0 : *std::max_element(largest.begin(), largest.end());
}

}  // namespace simplify
