#include "ScanShapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace pixgen {

namespace {

// SplitMix64: small, fast and the same on every platform (unlike the
// distributions of <random>).
class Noise {
public:
    explicit Noise(uint64_t seed) : m_state(seed) {}
    // Uniform in [-1, 1).
    double Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return double(z >> 11) * 0x1.0p-52 - 1.0;
    }

private:
    uint64_t m_state;
};

constexpr double kPi = std::numbers::pi;
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Point i of `grid` as seen by the holes below.
bool IsMissing(const Grid& grid, size_t i) { return std::isnan(grid.points[grid.heights ? i : 3 * i]); }

void SetMissing(Grid& grid, size_t i) {
    if (grid.heights) {
        grid.points[i] = kMissing;
    } else {
        std::fill_n(grid.points.begin() + std::ptrdiff_t(3 * i), 3, kMissing);
    }
}

// Marks point (r, c) missing unless it is already; in a grid of closed rows
// column 0 and the closing column are one point and go together. Returns the
// number of points newly missing.
size_t Drop(Grid& grid, int r, int c, bool closedRows) {
    size_t dropped = 0;
    auto drop = [&](int column) {
        const size_t i = size_t(r) * size_t(grid.columns) + size_t(column);
        if (IsMissing(grid, i)) return;
        SetMissing(grid, i);
        ++dropped;
    };
    drop(c);
    if (closedRows && grid.columns > 1 && (c == 0 || c == grid.columns - 1)) drop(c == 0 ? grid.columns - 1 : 0);
    return dropped;
}

// Scattered dropouts, dark or shiny spots of one to four points along a row,
// until `holes` percent of the points are missing.
void AddDropouts(Grid& grid, double holes, Noise& noise, bool closedRows) {
    const size_t total = size_t(grid.rows) * size_t(grid.columns);
    const size_t target = std::min(total, size_t(std::llround(holes / 100.0 * double(total))));
    size_t missing = 0;
    for (size_t i = 0; i < total; ++i) missing += IsMissing(grid, i);
    auto pick = [&](size_t count) { return std::min(count - 1, size_t((noise.Next() + 1.0) / 2.0 * double(count))); };
    while (missing < target) {
        const size_t at = pick(total);
        const int r = int(at / size_t(grid.columns));
        const int c = int(at % size_t(grid.columns));
        const int length = 1 + int(pick(4));
        for (int k = 0; k < length && c + k < grid.columns && missing < target; ++k)
            missing += Drop(grid, r, c + k, closedRows);
    }
}

// The ground that a scanner looking along +x, down at kShadowElevation,
// cannot see behind what stands higher: row by row, the sight line over the
// highest point so far sinks by tan(elevation) per unit of x.
void AddShadows(Grid& grid) {
    constexpr double kShadowElevation = 60.0 * kPi / 180.0;
    const double drop = grid.spacing[0] * std::tan(kShadowElevation);
    for (int r = 0; r < grid.rows; ++r) {
        double* row = &grid.points[size_t(r) * size_t(grid.columns)];
        double sight = -HUGE_VAL;
        for (int c = 0; c < grid.columns; ++c) {
            sight -= drop;
            if (row[c] < sight) {
                row[c] = kMissing;
            } else {
                sight = row[c];
            }
        }
    }
}

// The relief's features are sized in cells, not in shares of its extent: a
// larger relief holds more of them, as a larger piece of ground would.
constexpr int kHillCells = 400;      // one hill or hollow in each square of this side
constexpr int kBuildingCells = 500;  // one building in each square of this side

// A number from 0 up to 1 fixed by the seed, a square (i, j) and a slot k:
// the features of a square are the same whatever the relief's size.
double Draw(uint64_t seed, int64_t i, int64_t j, int k) {
    uint64_t z = seed * 0x9E3779B97F4A7C15ull ^ (uint64_t(i) * 0xD1B54A32D192ED03ull) ^
                 (uint64_t(j) * 0x8CB92BA72F3D8DD7ull) ^ (uint64_t(k) + 1) * 0xA0761D6478BD642Full;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * 0x1.0p-53;
}

// The ground of the relief at cell (r, c), in mm: a long valley (wavelengths
// of 1000 and 2000 cells) and a hill or hollow in each square of kHillCells
// (50 to 100 cells in radius, at most a quarter of the square, so that the
// squares beside it hold every hill that reaches it; 2 to 5 mm high or deep).
double Ground(int64_t r, int64_t c, uint64_t seed) {
    double z =
        1.5 * std::sin(2 * kPi * double(c) / 1000 + kPi * Draw(seed, 0, 0, 0)) * std::cos(2 * kPi * double(r) / 2000);
    const int64_t hi = r / kHillCells, hj = c / kHillCells;
    for (int64_t i = hi - 1; i <= hi + 1; ++i)
        for (int64_t j = hj - 1; j <= hj + 1; ++j) {
            const double cr = (double(i) + 0.15 + 0.7 * Draw(seed, i, j, 1)) * kHillCells;
            const double cc = (double(j) + 0.15 + 0.7 * Draw(seed, i, j, 2)) * kHillCells;
            const double radius = 50 + 50 * Draw(seed, i, j, 3);
            const double height = (2 + 3 * Draw(seed, i, j, 4)) * (Draw(seed, i, j, 5) < 0.25 ? -1 : 1);
            const double dr = double(r) - cr, dc = double(c) - cc;
            z += height * std::exp(-(dr * dr + dc * dc) / (2 * radius * radius));
        }
    return z;
}

// The height of the relief's cell (r, c), noise apart: the ground, or the
// roof of the building of its square of kBuildingCells (32 to 64 cells a
// side, its flat roof 3 to 5 mm over the ground at its middle, its walls
// upright from one cell to the next).
double ReliefHeight(int64_t r, int64_t c, uint64_t seed) {
    const int64_t bi = r / kBuildingCells, bj = c / kBuildingCells;
    const int64_t depth = 32 + int64_t(32 * Draw(seed, bi, bj, 6)), width = 32 + int64_t(32 * Draw(seed, bi, bj, 7));
    const int64_t top = bi * kBuildingCells + 8 + int64_t(double(kBuildingCells - 16 - depth) * Draw(seed, bi, bj, 8));
    const int64_t left = bj * kBuildingCells + 8 + int64_t(double(kBuildingCells - 16 - width) * Draw(seed, bi, bj, 9));
    if (r >= top && r < top + depth && c >= left && c < left + width)
        return Ground(top + depth / 2, left + width / 2, seed) + 3 + 2 * Draw(seed, bi, bj, 10);
    return Ground(r, c, seed);
}

}  // namespace

Grid MakeRelief(int rows, int columns, uint64_t seed, double noiseSize, double holes) {
    Grid grid;
    grid.grid = true;
    grid.heights = true;
    grid.rows = rows;
    grid.columns = columns;
    grid.spacing[0] = grid.spacing[1] = 0.5;
    Noise noise(seed);
    grid.points.resize(size_t(rows) * size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid.points[size_t(r) * size_t(columns) + size_t(c)] = ReliefHeight(r, c, seed) + noiseSize * noise.Next();
    if (holes > 0) {
        // A flat-topped boss with steep sides, a fifth of the smaller side
        // across and one and a half times its radius high, left of the middle.
        const double width = (columns - 1) * grid.spacing[0], depth = (rows - 1) * grid.spacing[1];
        const double radius = 0.1 * std::min(width, depth);
        const double cx = 0.35 * width, cy = 0.5 * depth;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const double dx = c * grid.spacing[0] - cx, dy = r * grid.spacing[1] - cy;
                if (dx * dx + dy * dy <= radius * radius)
                    grid.points[size_t(r) * size_t(columns) + size_t(c)] += 1.5 * radius;
            }
        }
        AddShadows(grid);
        AddDropouts(grid, holes, noise, false);
    }
    return grid;
}

Grid MakeTurntable(int rows, int columns, uint64_t seed, double noiseSize, double holes) {
    Grid grid;
    grid.grid = true;
    grid.heights = false;
    grid.rows = rows;
    grid.columns = columns;
    grid.points.resize(3 * size_t(rows) * size_t(columns));
    Noise noise(seed);
    const int steps = std::max(columns - 1, 1);
    const double height = 120.0;
    for (int r = 0; r < rows; ++r) {
        const double t = rows > 1 ? double(r) / (rows - 1) : 0.0;
        // A vase: a round belly, a narrow neck and a flared lip.
        const double radius = 30.0 + 18.0 * std::sin(kPi * std::min(t * 1.25, 1.0)) - 12.0 * t + 10.0 * std::pow(t, 6);
        const double z = height * t;
        double* row = &grid.points[3 * size_t(r) * size_t(columns)];
        for (int c = 0; c < columns; ++c) {
            double* point = row + 3 * c;
            if (c == columns - 1 && columns > 1) {
                // The ring closes on its first point, exactly.
                std::copy(row, row + 3, point);
                continue;
            }
            const double angle = 2.0 * kPi * c / steps;
            const double rr = radius + noiseSize * noise.Next();
            point[0] = rr * std::cos(angle);
            point[1] = rr * std::sin(angle);
            point[2] = z;
        }
    }
    if (holes > 0) {
        // The handle: 40 degrees around the far side, in the rows from 30 %
        // to 60 % of the height.
        for (int r = rows * 3 / 10; r < rows * 6 / 10; ++r) {
            for (int c = 0; c + 1 < columns; ++c) {
                if (std::abs(360.0 * c / steps - 180.0) <= 20.0) Drop(grid, r, c, true);
            }
        }
        AddDropouts(grid, holes, noise, true);
    }
    return grid;
}

Grid MakeCylinder(int rows, int columns, uint64_t seed, double noiseSize, double holes) {
    const double radius = 25.0;
    const double halfWidth = 0.9 * radius;
    Grid grid;
    grid.grid = true;
    grid.heights = true;
    grid.rows = rows;
    grid.columns = columns;
    grid.origin[0] = -halfWidth;
    grid.spacing[0] = columns > 1 ? 2 * halfWidth / (columns - 1) : 0.0;
    grid.spacing[1] = 2.0;
    grid.points.resize(size_t(rows) * size_t(columns));
    Noise noise(seed);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double x = grid.origin[0] + c * grid.spacing[0];
            grid.points[size_t(r) * size_t(columns) + size_t(c)] =
                std::sqrt(radius * radius - x * x) + noiseSize * noise.Next();
        }
    }
    if (holes > 0) AddDropouts(grid, holes, noise, false);
    return grid;
}

namespace {

void AddFace(Mesh& mesh, int a, int b, int c, int d) { mesh.faces.insert(mesh.faces.end(), {a, b, c, d}); }

void AddVertex(Mesh& mesh, double x, double y, double z) {
    // The shapes are made in single precision, as a scanner's meshes often are.
    mesh.vertices.insert(mesh.vertices.end(), {double(float(x)), double(float(y)), double(float(z))});
}

Mesh Tetrahedron(double size) {
    Mesh mesh;
    AddVertex(mesh, 0, 0, 0);
    AddVertex(mesh, size, 0, 0);
    AddVertex(mesh, size / 2, size * std::sqrt(3.0) / 2, 0);
    AddVertex(mesh, size / 2, size * std::sqrt(3.0) / 6, size * std::sqrt(2.0 / 3.0));
    AddFace(mesh, 0, 2, 1, 1);
    AddFace(mesh, 0, 1, 3, 3);
    AddFace(mesh, 1, 2, 3, 3);
    AddFace(mesh, 2, 0, 3, 3);
    return mesh;
}

Mesh Cube(double size) {
    Mesh mesh;
    for (int i = 0; i < 8; ++i) AddVertex(mesh, (i & 1) * size, ((i >> 1) & 1) * size, ((i >> 2) & 1) * size);
    AddFace(mesh, 0, 2, 3, 1);  // bottom
    AddFace(mesh, 4, 5, 7, 6);  // top
    AddFace(mesh, 0, 1, 5, 4);  // front
    AddFace(mesh, 2, 6, 7, 3);  // back
    AddFace(mesh, 0, 4, 6, 2);  // left
    AddFace(mesh, 1, 3, 7, 5);  // right
    return mesh;
}

// A latitude-longitude sphere of `segments` around and `rings` from pole to
// pole: triangles at the poles, quads between.
Mesh Sphere(double radius, int segments, int rings) {
    Mesh mesh;
    AddVertex(mesh, 0, 0, -radius);
    for (int ring = 1; ring < rings; ++ring) {
        const double polar = kPi * ring / rings;
        for (int s = 0; s < segments; ++s) {
            const double azimuth = 2 * kPi * s / segments;
            AddVertex(mesh, radius * std::sin(polar) * std::cos(azimuth), radius * std::sin(polar) * std::sin(azimuth),
                      -radius * std::cos(polar));
        }
    }
    const int top = 1 + (rings - 1) * segments;
    AddVertex(mesh, 0, 0, radius);
    auto at = [&](int ring, int s) { return 1 + (ring - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s) AddFace(mesh, 0, at(1, s + 1), at(1, s), at(1, s));
    for (int ring = 1; ring + 1 < rings; ++ring)
        for (int s = 0; s < segments; ++s)
            AddFace(mesh, at(ring, s), at(ring, s + 1), at(ring + 1, s + 1), at(ring + 1, s));
    for (int s = 0; s < segments; ++s) AddFace(mesh, at(rings - 1, s), at(rings - 1, s + 1), top, top);
    return mesh;
}

}  // namespace

std::vector<Mesh> MakeMeshes(int count, int sphereFaces, uint64_t seed) {
    // segments * rings faces in all; keep segments at twice the rings.
    const int rings = std::max(3, int(std::lround(std::sqrt(sphereFaces / 2.0))));
    const int segments = std::max(3, 2 * rings);
    Noise noise(seed);
    std::vector<Mesh> meshes;
    for (int i = 0; i < count; ++i) {
        const double size = 10.0 + 2.0 * noise.Next();
        Mesh mesh = i % 3 == 0 ? Tetrahedron(size) : i % 3 == 1 ? Cube(size) : Sphere(size / 2, segments, rings);
        const float shift = float(15.0 * i);
        for (size_t v = 0; v < mesh.vertices.size(); v += 3) mesh.vertices[v] = double(float(mesh.vertices[v]) + shift);
        meshes.push_back(std::move(mesh));
    }
    return meshes;
}

void MoveGrid(Grid& grid, const double offset[3]) {
    if (grid.heights) {
        for (int k = 0; k < 3; ++k) grid.origin[k] += offset[k];
        return;
    }
    for (size_t i = 0; i < grid.points.size(); ++i) grid.points[i] += offset[i % 3];
}

void MoveMeshes(std::vector<Mesh>& meshes, const double offset[3]) {
    for (Mesh& mesh : meshes)
        for (size_t i = 0; i < mesh.vertices.size(); ++i) mesh.vertices[i] += offset[i % 3];
}

}  // namespace pixgen
