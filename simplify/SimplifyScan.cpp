#include "SimplifyScan.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "SimplifyCloud.h"
#include "Surface.h"

namespace simplify {

namespace {

// Points of a surface not used by any of its triangles.
size_t PointsInNoFace(const Points& points, const FullMesh& full) {
    const std::vector<uint8_t> used = UsedPoints(points.count, full);
    size_t count = 0;
    for (size_t p = 0; p < points.count; ++p) count += !used[p] && !std::isnan(points[p][0]) ? 1 : 0;
    return count;
}

void SimplifySurface(const Points& points, const Settings& settings, const FullMesh& full, Outcome& outcome,
                     std::vector<pix::Mesh>& meshes) {
    outcome.trianglesBefore += full.TriangleCount();
    outcome.pointsInNoFace += PointsInNoFace(points, full);
    double largest = 0;
    Triangles simplified = SimplifyWithin(points, full, settings.tolerance, largest);
    outcome.trianglesAfter += simplified.size() / 3;
    outcome.largestDeviation = std::max(outcome.largestDeviation, largest);
    const size_t before = meshes.size();
    AppendMeshes(points, simplified, settings.maxFaces, meshes);
    outcome.meshes += meshes.size() - before;
}

// The simplifier asks for many buffers of a few hundred kilobytes to a few
// hundred megabytes (each tile's part, meshoptimizer's work space, each
// round's measure). By default the C library maps the larger of them afresh
// from the system and gives them back when freed, so that every tile of every
// round takes its pages' faults again (a third of the time of a 36-million-
// point scan). From the first simplification on, blocks under 256 MB come
// from the heap, and up to 1 GB freed at its top stays there for the next.
void KeepHeapPages() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    });
#endif
}

}  // namespace

bool SimplifyScan(pix::Scan& scan, Measure measure, const Settings& settings, const std::string& name, Outcome& outcome,
                  std::string& error) {
    outcome = Outcome();
    KeepHeapPages();
    constexpr size_t kMostPoints = std::numeric_limits<uint32_t>::max();
    std::vector<pix::Mesh> meshes;
    // The simplified meshes' vertices are points of their own, coloured by none: a
    // scan that recorded colours (not intensity alone) hears that they are left out.
    bool colourLeftOut = false, surfaceSimplified = false;
    const bool wasGrid = scan.grid;
    if (scan.grid) {
        surfaceSimplified = true;
        const size_t count = size_t(scan.rows) * size_t(scan.columns);
        if (count > kMostPoints) {
            error = name + ": a grid of more than " + std::to_string(kMostPoints) + " points cannot be simplified";
            return false;
        }
        const Points points{scan.points.data(), count, scan.columns, measure == Measure::Vertical};
        // The colours go before the simplifier's own memory comes (up to 7 bytes a point).
        colourLeftOut = !scan.colours.rgb.empty();
        scan.colours = pix::PointColours();
        ON_JumpCut cut;
        const bool cutting = settings.cutJumps && scan.scanner.has_value();
        if (cutting) cut = ON_JumpCut::At(scan.scanner->data(), settings.jumpAngle);
        SimplifySurface(points, settings,
                        FullMesh::OfGrid(scan.points.data(), scan.rows, scan.columns, cutting ? &cut : nullptr),
                        outcome, meshes);
        std::vector<double>().swap(scan.points);
        scan.grid = false;
        scan.missing = false;
        scan.rows = scan.columns = 0;
    } else {
        for (pix::Mesh& mesh : scan.meshes) {
            // A mesh without faces is a cloud of points: its TIN.
            if (mesh.faces.empty()) {
                if (!SimplifyCloud(mesh, settings, name, outcome, meshes, scan.notes, error)) return false;
                continue;
            }
            surfaceSimplified = true;
            colourLeftOut |= !mesh.colours.rgb.empty();
            const Points points{mesh.vertices.data(), mesh.VertexCount(), 0, false};
            SimplifySurface(points, settings, FullMesh::OfList(MeshTriangles(mesh)), outcome, meshes);
            pix::Mesh().faces.swap(mesh.faces);
            std::vector<double>().swap(mesh.vertices);
        }
    }
    scan.meshes = std::move(meshes);
    if (colourLeftOut)
        scan.notes.push_back(name + ": the simplified meshes carry no colour: the scan's colours are left out");
    if (settings.maxEdge > 0 && surfaceSimplified)
        scan.notes.push_back(name + ": --max-edge applies to clouds of points only; its " +
                             (wasGrid ? "grid was" : "meshes were") + " simplified without it");
    return true;
}

std::string OutcomeLine(const std::string& name, const Settings& settings, const Outcome& outcome) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s: simplified within %.9g: %zu triangles to %zu in %zu %s, largest deviation %.9g", name.c_str(),
                  settings.tolerance, outcome.trianglesBefore, outcome.trianglesAfter, outcome.meshes,
                  outcome.meshes == 1 ? "mesh" : "meshes", outcome.largestDeviation);
    std::string line = text;
    if (outcome.pointsInNoFace > 0)
        line += "; " + std::to_string(outcome.pointsInNoFace) +
                (outcome.pointsInNoFace == 1 ? " point in no face left out" : " points in no face left out");
    if (outcome.sharedLeftOut > 0) {
        const bool one = outcome.sharedLeftOut == 1;
        char tolerance[64];
        std::snprintf(tolerance, sizeof tolerance, "%.9g", settings.tolerance);
        line += "; " + std::to_string(outcome.sharedLeftOut) +
                (one ? " point shares its plan position with another and lies"
                     : " points share their plan position with another and lie") +
                " farther than " + tolerance + " from the surface: left out";
    }
    return line;
}

}  // namespace simplify
