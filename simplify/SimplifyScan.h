#pragma once
// Simplification of a scan to a tolerance: its grid or its meshes become
// triangle meshes in which no measured point lies farther than the tolerance
// from the simplified surface. The surviving vertices are the scan's own
// doubles; the outline and the edges of holes stay where they are.
#include <cstddef>
#include <string>

#include "PixScan.h"
#include "on_jumps.h"

namespace simplify {

// How a point's deviation is measured: along z (a height-grid, whose points
// stand over a regular plan), or as its distance to the surface.
enum class Measure { Vertical, Distance };

// The most faces of one mesh of a result, unless the caller says otherwise.
constexpr size_t kDefaultMaxFaces = 1000000;

struct Settings {
    double tolerance = 0;                // drawing units, above 0
    size_t maxFaces = kDefaultMaxFaces;  // faces of one mesh of the result, at least 1
    // A grid whose scanner's position is known is cut at its depth jumps
    // (on_jumps.h) before it is simplified, at this angle in degrees.
    bool cutJumps = true;
    double jumpAngle = ON_kDefaultJumpAngle;
    // A cloud's TIN spans no gap of its points wider than this in plan
    // (0: any); grids and meshes do not use it.
    double maxEdge = 0;
};

struct Outcome {
    size_t trianglesBefore = 0;  // of the full mesh of the scan
    size_t trianglesAfter = 0;
    double largestDeviation = 0;  // of any measured point, as measured
    size_t meshes = 0;            // meshes of the result
    size_t pointsInNoFace = 0;    // present points no face uses, left out
    size_t sharedLeftOut = 0;     // a cloud's points on another's plan position, farther than the tolerance
};

// Replaces SCAN's grid (rows x columns points, missing ones NaN) or meshes by
// the simplified triangle meshes, each of at most SETTINGS.maxFaces faces (a
// cloud of points, a mesh without faces, by its TIN: SimplifyCloud.h). A
// grid that knows its scanner's position loses its faces across depth jumps
// first (SETTINGS.cutJumps); the points they leave in no face are left out
// and counted.
// False with ERROR (naming NAME) when the scan is too large to index.
bool SimplifyScan(pix::Scan& scan, Measure measure, const Settings& settings, const std::string& name, Outcome& outcome,
                  std::string& error);

// The line that reports OUTCOME: "NAME: simplified to 0.01: 1996002 triangles
// to 10234 (1 mesh), largest deviation 0.00997".
std::string OutcomeLine(const std::string& name, const Settings& settings, const Outcome& outcome);

}  // namespace simplify
