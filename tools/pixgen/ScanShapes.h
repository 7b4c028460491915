#pragma once
// Synthetic scans that look like what a scanner delivers. Every shape is a
// function of its size and seed only, so the same arguments give the same file.
#include <cstdint>
#include <vector>

#include "PixWriter.h"

namespace pixgen {

// Measurement noise of each shape by default, in mm: the largest deviation
// from the true surface (heights for grids of heights, radius for the vase).
constexpr double kReliefNoise = 0.02;
constexpr double kTurntableNoise = 0.05;
constexpr double kCylinderNoise = 0.01;

// A height-grid of a smooth terrain-like relief (a few hills and a valley)
// with a little measurement noise; 0.5 mm between points.
Grid MakeRelief(int rows, int columns, uint64_t seed, double noise = kReliefNoise);

// A point-grid of a vase scanned on a turntable: one row per height step, each
// row a closed ring of columns - 1 equal angle steps whose last point repeats
// the first exactly. The radius carries a little noise.
Grid MakeTurntable(int rows, int columns, uint64_t seed, double noise = kTurntableNoise);

// A height-grid of a section of a cylinder lying along y: z = sqrt(R^2 - x^2)
// with each row running across the curvature, from x = -0.9 R to 0.9 R.
Grid MakeCylinder(int rows, int columns, uint64_t seed, double noise = kCylinderNoise);

// `count` meshes cycling through a tetrahedron (triangles), a cube (quads) and
// a sphere of about `sphereFaces` faces (triangles at the poles, quads
// between), each moved along x so that they stand side by side.
std::vector<Mesh> MakeMeshes(int count, int sphereFaces, uint64_t seed);

// Moves a scan by `offset` (x, y, z), in double precision: a height-grid's
// origin, every point of a point-grid, every vertex of the meshes. A scan
// moved to georeferenced coordinates keeps its shape to the last digit a
// float64 body can hold.
void MoveGrid(Grid& grid, const double offset[3]);
void MoveMeshes(std::vector<Mesh>& meshes, const double offset[3]);

}  // namespace pixgen
