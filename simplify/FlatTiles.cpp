// A flat tile's first reduction without meshoptimizer: where every point of
// a whole tile lies within a thin slab, the fan from its middle point to its
// outline is within the slab too, and its outline is the tile's own, so it
// meets the tiles beside it edge to edge. A tile not flat as a whole may be
// in parts: those flat become fans, and meshoptimizer takes the others with
// the fans' outlines locked as its borders. The join of the blocks then
// simplifies the fans with the rest, and every point is measured as always.
#include <cmath>

#include "Surface.h"

namespace simplify {

namespace {

struct Vector {
    double x, y, z;
};

Vector Between(const double* from, const double* to) { return {to[0] - from[0], to[1] - from[1], to[2] - from[2]}; }
Vector Cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

constexpr double kPi = 3.14159265358979323846;
constexpr double kSliver = 1e-3;
// A tile not flat as a whole is tried in kParts x kParts parts.
constexpr uint32_t kParts = 4;

// The points of rows TOP to BOTTOM and columns LEFT to RIGHT, all present, as
// the fan FlatTile makes of a tile.
bool FlatBox(const Points& points, uint32_t top, uint32_t bottom, uint32_t left, uint32_t right, double thickness,
             Triangles& out) {
    if (bottom - top < 2 || right - left < 2) return false;
    const uint32_t width = uint32_t(points.columns);
    auto at = [&](uint32_t row, uint32_t column) { return row * width + column; };
    // The outline, turning as the cells do: along the first row, down the
    // last column, back along the last row, up the first column.
    std::vector<uint32_t> outline;
    outline.reserve(2 * size_t(bottom - top + right - left));
    for (uint32_t c = left; c < right; ++c) outline.push_back(at(top, c));
    for (uint32_t r = top; r < bottom; ++r) outline.push_back(at(r, right));
    for (uint32_t c = right; c > left; --c) outline.push_back(at(bottom, c));
    for (uint32_t r = bottom; r > top; --r) outline.push_back(at(r, left));
    const uint32_t middle = at((top + bottom) / 2, (left + right) / 2);
    const double* centre = points[middle];
    // The tile's area vector, over the fan (that of any surface on the outline).
    Vector area{0, 0, 0};
    for (size_t k = 0; k < outline.size(); ++k) {
        const Vector c =
            Cross(Between(centre, points[outline[k]]), Between(centre, points[outline[(k + 1) % outline.size()]]));
        area = {area.x + c.x, area.y + c.y, area.z + c.z};
    }
    const double length = std::sqrt(Dot(area, area));
    if (!(length > 0)) return false;
    const Vector normal{area.x / length, area.y / length, area.z / length};
    // A height-grid's points are measured vertically: the slab's height.
    const double across = points.Vertical() ? std::fabs(normal.z) : 1.0;
    if (!(across > 0.5)) return false;
    double low = INFINITY, high = -INFINITY;
    for (uint32_t r = top; r <= bottom; ++r)
        for (uint32_t c = left; c <= right; ++c) {
            const double d = Dot(Between(centre, points[at(r, c)]), normal) / across;
            low = std::min(low, d), high = std::max(high, d);
        }
    if (!(high - low <= thickness)) return false;
    // The fan, seen along the normal, goes once around the middle, its faces
    // turning as the tile's cells: a face turned back is only allowed as a
    // sliver (the points' noise across the outline where they lie closer than
    // it), a share kSliver of the fan's area at most.
    double turned = 0, forward = 0, back = 0;
    auto flat = [&](const Vector& v) {
        const double along = Dot(v, normal);
        return Vector{v.x - along * normal.x, v.y - along * normal.y, v.z - along * normal.z};
    };
    for (size_t k = 0; k < outline.size(); ++k) {
        const Vector a = flat(Between(centre, points[outline[k]]));
        const Vector b = flat(Between(centre, points[outline[(k + 1) % outline.size()]]));
        const double sine = Dot(Cross(a, b), normal);
        (sine > 0 ? forward : back) += std::fabs(sine);
        turned += std::atan2(sine, Dot(a, b));
    }
    if (!(std::fabs(turned - 2 * kPi) < kPi / 2) || !(back <= kSliver * forward)) return false;
    for (size_t k = 0; k < outline.size(); ++k)
        out.insert(out.end(), {middle, outline[k], outline[(k + 1) % outline.size()]});
    return true;
}

}  // namespace

bool FlatTile(const Points& points, const FullMesh& full, size_t i, double thickness, Triangles& out) {
    uint32_t top, bottom, left, right;
    return points.columns > 0 && full.WholeTile(i, top, bottom, left, right) &&
           FlatBox(points, top, bottom, left, right, thickness, out);
}

bool FlatParts(const Points& points, const FullMesh& full, size_t i, double thickness, Triangles& fans,
               Triangles& rest) {
    uint32_t top, bottom, left, right;
    if (points.columns <= 0 || !full.WholeTile(i, top, bottom, left, right)) return false;
    uint32_t rows[kParts + 1], columns[kParts + 1];
    for (uint32_t k = 0; k <= kParts; ++k)
        rows[k] = top + (bottom - top) * k / kParts, columns[k] = left + (right - left) * k / kParts;
    bool flat[kParts][kParts], any = false;
    for (uint32_t a = 0; a < kParts; ++a)
        for (uint32_t b = 0; b < kParts; ++b) {
            flat[a][b] = FlatBox(points, rows[a], rows[a + 1], columns[b], columns[b + 1], thickness, fans);
            any |= flat[a][b];
        }
    if (!any) return false;
    // The cells of the other parts, two faces each as the full mesh has them.
    const uint32_t width = uint32_t(points.columns);
    for (uint32_t a = 0; a < kParts; ++a)
        for (uint32_t r = rows[a]; r < rows[a + 1]; ++r)
            for (uint32_t b = 0; b < kParts; ++b) {
                if (flat[a][b]) continue;
                for (uint32_t c = columns[b]; c < columns[b + 1]; ++c) {
                    const uint32_t corner[4] = {r * width + c, r * width + c + 1, (r + 1) * width + c + 1,
                                                (r + 1) * width + c};
                    rest.insert(rest.end(), {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]});
                }
            }
    return true;
}

}  // namespace simplify
