/*
 * Turns a mesh without faces into a triangulated surface. The cloud's vertices go to BuildTin,
 * whose triangles index its own list of chosen corners, and that list in turn indexes the cloud.
 * The corners are copied out through it, the cloud's memory is released, and AppendMeshes cuts the
 * result into meshes. Totals are added to an outcome that several clouds of one scan may share.
 */
#include "SimplifyCloud.h"

#include "Surface.h"
#include "tin/Tin.h"

namespace simplify {

bool SimplifyCloud(pix::Mesh& cloud, const Settings& settings, const std::string& name, Outcome& outcome,
                   std::vector<pix::Mesh>& meshes, std::vector<std::string>& notes, std::string& error) {
    const size_t count = cloud.VertexCount();
    if (count > tin::kMostPoints) {
        error = name + ": a cloud of more than " + std::to_string(tin::kMostPoints) + " points cannot be simplified";
        return false;
    }
    tin::Result tin;
    if (!tin::BuildTin(cloud.vertices.data(), count, settings.tolerance, settings.maxEdge, tin, error)) {
        error = name + ": " + error;
        return false;
    }
    if (!tin.surface) {
        notes.push_back(name + ": its " + std::to_string(count) +
                        " points span no area in plan (fewer than three places, or all on one line): no surface "
                        "can be made of them, they stay points");
        // The cloud is moved from here, so the note above uses the count taken at the start.
        meshes.push_back(std::move(cloud));
        ++outcome.meshes;
        return true;
    }
    outcome.trianglesBefore += tin.fullTriangles;
    outcome.trianglesAfter += tin.triangles.size() / 3;
    outcome.largestDeviation = std::max(outcome.largestDeviation, tin.largest);
    outcome.pointsInNoFace += tin.inNoFace;
    outcome.sharedLeftOut += tin.sharedLeftOut;
    // The corners as points of their own, with their colours, in the order of
    // the plan that the TIN gave them: AppendMeshes cuts pieces that lie together.
    std::vector<double> xyz(3 * tin.vertices.size());
    pix::PointColours colours;
    colours.intensityLimits[0] = cloud.colours.intensityLimits[0];
    colours.intensityLimits[1] = cloud.colours.intensityLimits[1];
    const bool rgb = !cloud.colours.rgb.empty(), intensity = !cloud.colours.intensity.empty();
    for (size_t v = 0; v < tin.vertices.size(); ++v) {
        // With tin.vertices[2] == 7, corner 2 takes its coordinates from cloud.vertices[21] to
        // [23] and writes xyz[6] to [8].
        const size_t p = tin.vertices[v];
        for (int a = 0; a < 3; ++a) xyz[3 * v + a] = cloud.vertices[3 * p + a];
        if (rgb) colours.rgb.insert(colours.rgb.end(), &cloud.colours.rgb[3 * p], &cloud.colours.rgb[3 * p] + 3);
        if (intensity) colours.intensity.push_back(cloud.colours.intensity[p]);
    }
    // Swapping with a temporary frees the buffer at once, where clear() would keep its capacity
    // while the meshes are built.
    pix::Mesh().vertices.swap(cloud.vertices);
    cloud.colours = pix::PointColours();
    const Points points{xyz.data(), tin.vertices.size(), 0, false};
    // MESHES may already hold the results of earlier meshes, so only the growth is counted.
    const size_t before = meshes.size();
    AppendMeshes(points, tin.triangles, settings.maxFaces, meshes, colours.Empty() ? nullptr : &colours);
    outcome.meshes += meshes.size() - before;
    return true;
}

}  // namespace simplify
