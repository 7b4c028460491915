/*
 * Turns what Ravscan reads into a scan, either a grid that keeps a place for every point or a list
 * of meshes with four corners a face. Along the way it notes whether any coordinate needs more
 * than float precision.
 */
#include "PixScan.h"

#include <cmath>
#include <limits>

#include "Ravscan.h"

namespace simplify {

namespace {

// A value needs doubles if it changes on the way through float: 0.5 does not, 0.1 does. The flag
// is only raised here, so the caller clears it first.
void Append(std::vector<double>& values, const ON_3dPoint& point, bool& needsDoubles) {
    for (double v : {point.x, point.y, point.z}) {
        values.push_back(v);
        if (double(float(v)) != v) needsDoubles = true;
    }
}

}  // namespace

bool ReadPixScan(const std::string& path, scanfiles::Scan& scan, Measure& measure, std::string& error) {
    int kind = 0, rows = 0, columns = 0;
    ON_3dPointArray points;
    ON_ClassArray<ON_Mesh> meshes;
    if (!Ravscan::ReadPIXFile(CString(path.c_str()), kind, rows, columns, points, meshes)) {
        error = Ravscan::GetError().ToUtf8();
        return false;
    }
    // Reached only after a successful read: on failure SCAN and MEASURE stay as they were.
    scan = scanfiles::Scan();
    scan.needsDoubles = false;
    measure = kind == 1 ? Measure::Vertical : Measure::Distance;
    if (kind != 3) {
        constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
        scan.grid = true;
        scan.rows = rows;
        scan.columns = columns;
        scan.points.reserve(3 * size_t(points.Count()));
        for (int i = 0; i < points.Count(); ++i) {
            // A missing point still takes its three values, so later points keep their row and
            // column. It bypasses Append, where NaN, unequal to itself, would raise needsDoubles.
            if (points[i] == ON_3dPoint::UnsetPoint) {
                scan.points.insert(scan.points.end(), {kMissing, kMissing, kMissing});
                scan.missing = true;
            } else {
                Append(scan.points, points[i], scan.needsDoubles);
            }
        }
        return true;
    }
    scan.meshes.resize(size_t(meshes.Count()));
    for (int m = 0; m < meshes.Count(); ++m) {
        const ON_Mesh& source = meshes[m];
        scanfiles::Mesh& mesh = scan.meshes[size_t(m)];
        mesh.vertices.reserve(3 * size_t(source.VertexCount()));
        for (int v = 0; v < source.VertexCount(); ++v) Append(mesh.vertices, source.Vertex(v), scan.needsDoubles);
        mesh.faces.reserve(4 * size_t(source.FaceCount()));
        // All four corners are copied; openNURBS stores a triangle with its third corner repeated.
        for (int f = 0; f < source.FaceCount(); ++f)
            mesh.faces.insert(mesh.faces.end(), std::begin(source.m_F[f].vi), std::end(source.m_F[f].vi));
    }
    return true;
}

}  // namespace simplify
