#include "ScanShapes.h"

#include <algorithm>
#include <cmath>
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

}  // namespace

Grid MakeRelief(int rows, int columns, uint64_t seed, double noiseSize) {
    Grid grid;
    grid.heights = true;
    grid.rows = rows;
    grid.columns = columns;
    grid.spacing[0] = grid.spacing[1] = 0.5;
    Noise noise(seed);
    // Hills: centre (as a fraction of the extent), radius fraction, height.
    struct Hill { double u, v, radius, height; };
    Hill hills[4];
    for (Hill& hill : hills) {
        hill = {0.5 + 0.4 * noise.Next(), 0.5 + 0.4 * noise.Next(), 0.18 + 0.08 * noise.Next(),
                3.0 + 2.0 * noise.Next()};
    }
    const double valleyPhase = kPi * noise.Next();
    grid.values.resize(size_t(rows) * size_t(columns));
    for (int r = 0; r < rows; ++r) {
        const double v = rows > 1 ? double(r) / (rows - 1) : 0.0;
        for (int c = 0; c < columns; ++c) {
            const double u = columns > 1 ? double(c) / (columns - 1) : 0.0;
            double z = 1.5 * std::sin(2.0 * kPi * u + valleyPhase) * std::cos(kPi * v);
            for (const Hill& hill : hills) {
                const double du = u - hill.u, dv = v - hill.v;
                z += hill.height * std::exp(-(du * du + dv * dv) / (2 * hill.radius * hill.radius));
            }
            grid.values[size_t(r) * size_t(columns) + size_t(c)] = z + noiseSize * noise.Next();
        }
    }
    return grid;
}

Grid MakeTurntable(int rows, int columns, uint64_t seed, double noiseSize) {
    Grid grid;
    grid.heights = false;
    grid.rows = rows;
    grid.columns = columns;
    grid.values.resize(3 * size_t(rows) * size_t(columns));
    Noise noise(seed);
    const int steps = std::max(columns - 1, 1);
    const double height = 120.0;
    for (int r = 0; r < rows; ++r) {
        const double t = rows > 1 ? double(r) / (rows - 1) : 0.0;
        // A vase: a round belly, a narrow neck and a flared lip.
        const double radius = 30.0 + 18.0 * std::sin(kPi * std::min(t * 1.25, 1.0)) - 12.0 * t + 10.0 * std::pow(t, 6);
        const double z = height * t;
        double* row = &grid.values[3 * size_t(r) * size_t(columns)];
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
    return grid;
}

Grid MakeCylinder(int rows, int columns, uint64_t seed, double noiseSize) {
    const double radius = 25.0;
    const double halfWidth = 0.9 * radius;
    Grid grid;
    grid.heights = true;
    grid.rows = rows;
    grid.columns = columns;
    grid.origin[0] = -halfWidth;
    grid.spacing[0] = columns > 1 ? 2 * halfWidth / (columns - 1) : 0.0;
    grid.spacing[1] = 2.0;
    grid.values.resize(size_t(rows) * size_t(columns));
    Noise noise(seed);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double x = grid.origin[0] + c * grid.spacing[0];
            grid.values[size_t(r) * size_t(columns) + size_t(c)] =
                std::sqrt(radius * radius - x * x) + noiseSize * noise.Next();
        }
    }
    return grid;
}

namespace {

void AddFace(Mesh& mesh, int a, int b, int c, int d) {
    mesh.faces.insert(mesh.faces.end(), {a, b, c, d});
}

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
        for (int s = 0; s < segments; ++s) AddFace(mesh, at(ring, s), at(ring, s + 1), at(ring + 1, s + 1), at(ring + 1, s));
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
    for (size_t i = 0; i < grid.values.size(); ++i) grid.values[i] += offset[i % 3];
}

void MoveMeshes(std::vector<Mesh>& meshes, const double offset[3]) {
    for (Mesh& mesh : meshes)
        for (size_t i = 0; i < mesh.vertices.size(); ++i) mesh.vertices[i] += offset[i % 3];
}

}  // namespace pixgen
