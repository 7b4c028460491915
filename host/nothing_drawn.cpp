/*
 * Turns the counts an import left behind into the reason it drew nothing. The outcomes that need
 * no reason are ruled out first, then data kind 3 gets the mesh wording and every other kind the
 * grid wording. The two helpers don't repeat that check, so called for an import that drew
 * something they would still give a reason.
 */
#include "nothing_drawn.h"

namespace {

std::string Count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

std::string GridReason(const contract::ImportOutcome& outcome) {
    using namespace contract;
    // The surface messages that say "the grid" drop the leading "a " with substr(2), so a change
    // to the opening words must change those offsets too.
    const std::string grid =
        "a grid of " + Count(outcome.rows, "row", "rows") + " and " + Count(outcome.columns, "column", "columns");
    // A cell needs two rows and two columns: 1 row by 5 columns is thin.
    const bool thin = outcome.rows < 2 || outcome.columns < 2;
    switch (outcome.representation) {
        case kSurfaceMesh:
        case kSurfaceFaces:
            return thin ? grid + " has no cell to make a face of (choose --surface Lines or Points)"
                        : "no cell of the " + grid.substr(2) + " has all four corners present";
        case kSurfaceSplines:
        case kSurfacePolylines:
        case kSurfaceLines:
            return "no row or column of the " + grid.substr(2) +
                   " has two points present apart from each other (choose --surface Points)";
        default:
            return "every point of the " + grid.substr(2) + " is missing";
    }
}

std::string MeshReason(const contract::ImportOutcome& outcome) {
    using namespace contract;
    if (outcome.meshes == 0) return "it holds no mesh";
    const std::string meshes =
        outcome.meshes == 1 ? "its mesh has" : "its " + Count(outcome.meshes, "", "meshes") + " have";
    switch (outcome.representation) {
        case kMeshMesh:
        case kMeshFaces:
            return meshes + " no faces (choose --mesh Points)";
        case kMeshLines:
            return meshes + " no edges (choose --mesh Points)";
        default:
            return meshes + " no vertices";
    }
}

}  // namespace

std::optional<std::string> NothingDrawnReason(const contract::ImportOutcome& outcome) {
    if (!outcome.read || outcome.entities > 0 || outcome.surfaceLeftOut || outcome.meshesLeftOut) return std::nullopt;
    return outcome.dataKind == 3 ? MeshReason(outcome) : GridReason(outcome);
}
