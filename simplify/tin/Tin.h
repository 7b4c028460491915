#pragma once
// A cloud of points (a points-only mesh) as a 2.5D TIN within a tolerance:
// a triangulation in plan whose corners are measured points, in which every
// point lies within the tolerance vertically of the surface (docs/simplify.md).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace simplify::tin {

// The most points of a cloud: a point's index shares a word with its state.
constexpr size_t kMostPoints = (size_t(1) << 30) - 1;

struct Result {
    // False when the points do not span an area in plan (fewer than three
    // plan positions, or all on one line): no surface, nothing else is set.
    bool surface = false;
    std::vector<uint32_t> vertices;   // the points (indices into the cloud) the faces use
    std::vector<uint32_t> triangles;  // three indices into VERTICES each, counter-clockwise from above
    size_t fullTriangles = 0;         // of the full Delaunay triangulation (with a longest edge: its short ones)
    double largest = 0;               // the largest vertical deviation of a point kept
    size_t sharedLeftOut = 0;         // points on another's plan position, farther than the tolerance
    size_t inNoFace = 0;              // points in a gap wider than the longest edge (or not finite)
};

// The TIN of the COUNT points XYZ (x, y, z each) within TOLERANCE; with
// MAXEDGE > 0 it spans no gap of the points wider than MAXEDGE in plan. Of
// points sharing a plan position the first is the one that may become a
// corner; the others are measured against the surface and those farther than
// TOLERANCE are left out and counted.
// COUNT is at most kMostPoints. False with ERROR when the gaps' edges cannot be kept (the points are not
// triangulated then).
bool BuildTin(const double* xyz, size_t count, double tolerance, double maxEdge, Result& result, std::string& error);

}  // namespace simplify::tin
