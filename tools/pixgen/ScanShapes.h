#pragma once
// Synthetic scans that look like what a scanner delivers. Every shape is a
// function of its size and seed only, so the same arguments give the same file.
#include <cstdint>
#include <vector>

#include "PixScan.h"

namespace pixgen {

// A grid is a scan of one grid (with `grid` set, and `heights` for a
// height-grid), written by the PIX writer as it is.
using Grid = pix::Scan;
using Mesh = pix::Mesh;

// Measurement noise of each shape by default, in mm: the largest deviation
// from the true surface (heights for grids of heights, radius for the vase).
constexpr double kReliefNoise = 0.02;
constexpr double kTurntableNoise = 0.05;
constexpr double kCylinderNoise = 0.01;

// Holes: `holes` is the share of points, in percent, that the scan misses
// (written as NaN: see pix::Scan). 0 gives a complete scan, the same as ever. Each
// shape misses points the way a scanner would, then scattered dropouts (dark
// or shiny spots of one to four points along a row) bring the share up to
// `holes`; a shape whose own holes already miss more keeps them all.

// A height-grid of a terrain-like relief with a little measurement noise;
// 0.5 mm between points. Its features are sized in cells, so that a larger
// relief holds more of them rather than the same ones stretched: a long
// valley (wavelengths of 1000 and 2000 cells), a hill or hollow in every
// square of 400 cells (50 to 100 cells in radius, 2 to 5 mm high), and a
// building in every square of 500 cells (32 to 64 cells a side, a flat roof
// 3 to 5 mm up, upright walls); each square's are fixed by the seed and its
// place, so a relief is the corner of any larger one of the same seed (noise
// and holes apart). With holes, a steep-sided boss (a fifth of the smaller
// side across) stands on it, and the scanner, looking along +x and down at
// 60 degrees, cannot see the ground in its shadow nor behind the buildings.
Grid MakeRelief(int rows, int columns, uint64_t seed, double noise = kReliefNoise, double holes = 0);

// A point-grid of a vase scanned on a turntable: one row per height step, each
// row a closed ring of columns - 1 equal angle steps whose last point repeats
// the first exactly. The radius carries a little noise. With holes, a handle
// on the far side hides a stretch of the rings in some rows, so those rings
// have a gap and run on across their seam; a dropout on the start angle takes
// the closing point with it, as both are one point of the vase.
Grid MakeTurntable(int rows, int columns, uint64_t seed, double noise = kTurntableNoise, double holes = 0);

// A height-grid of a section of a cylinder lying along y: z = sqrt(R^2 - x^2)
// with each row running across the curvature, from x = -0.9 R to 0.9 R. Its
// holes are the scattered dropouts only.
Grid MakeCylinder(int rows, int columns, uint64_t seed, double noise = kCylinderNoise, double holes = 0);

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
