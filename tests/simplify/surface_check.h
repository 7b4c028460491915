#pragma once
// Checks of a simplified scan made apart from the simplifier's own measure:
// brute force over the result's triangles, in doubles.
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "PixScan.h"

namespace simplify_test {

using Point = std::array<double, 3>;
using Triangle = std::array<Point, 3>;

// Every face of SCAN's meshes as a triangle of its corners' doubles.
inline std::vector<Triangle> TrianglesOf(const pix::Scan& scan) {
    std::vector<Triangle> out;
    for (const pix::Mesh& mesh : scan.meshes)
        for (size_t f = 0; f < mesh.faces.size(); f += 4) {
            Triangle t;
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a) t[k][a] = mesh.vertices[3 * size_t(mesh.faces[f + k]) + a];
            out.push_back(t);
        }
    return out;
}

inline std::set<Point> VerticesOf(const pix::Scan& scan) {
    std::set<Point> out;
    for (const pix::Mesh& mesh : scan.meshes)
        for (size_t v = 0; v < mesh.vertices.size(); v += 3)
            out.insert({mesh.vertices[v], mesh.vertices[v + 1], mesh.vertices[v + 2]});
    return out;
}

// Weights of P's plan position in T's plan; false for a triangle of no area.
inline bool PlanWeights(const Triangle& t, double x, double y, double w[3]) {
    const double area = (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]);
    if (std::fabs(area) < 1e-9) return false;
    for (int k = 0; k < 3; ++k) {
        const Point& a = t[(k + 1) % 3];
        const Point& b = t[(k + 2) % 3];
        w[k] = ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])) / area;
    }
    return true;
}

inline double Distance(const Point& p, const Point& q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The distance of P to triangle T: to its plane where P's foot falls inside,
// else to the nearest of its edges.
inline double DistanceToTriangle(const Point& p, const Triangle& t) {
    auto sub = [](const Point& a, const Point& b) { return Point{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    auto dot = [](const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    auto cross = [](const Point& a, const Point& b) {
        return Point{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    const Point n = cross(sub(t[1], t[0]), sub(t[2], t[0]));
    const double nn = dot(n, n);
    if (nn > 0) {
        const double h = dot(sub(p, t[0]), n) / nn;
        const Point foot = {p[0] - h * n[0], p[1] - h * n[1], p[2] - h * n[2]};
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            if (dot(cross(sub(t[(k + 1) % 3], t[k]), sub(foot, t[k])), n) < 0) inside = false;
        if (inside) return std::fabs(h) * std::sqrt(nn);
    }
    double best = INFINITY;
    for (int k = 0; k < 3; ++k) {
        const Point& a = t[k];
        const Point& b = t[(k + 1) % 3];
        const Point ab = sub(b, a);
        const double len = dot(ab, ab);
        const double s = len > 0 ? std::clamp(dot(sub(p, a), ab) / len, 0.0, 1.0) : 0.0;
        best = std::min(best, Distance(p, {a[0] + s * ab[0], a[1] + s * ab[1], a[2] + s * ab[2]}));
    }
    return best;
}

inline size_t FaceCount(const pix::Scan& scan) {
    size_t faces = 0;
    for (const pix::Mesh& mesh : scan.meshes) faces += mesh.FaceCount();
    return faces;
}

}  // namespace simplify_test
