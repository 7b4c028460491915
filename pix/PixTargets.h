#pragma once
// Where the body readers put what they read: the module's openNURBS arrays
// (ON_3dPointArray, ON_ClassArray<ON_Mesh>), filled in place as Ravscan hands
// them on, or a Scan's vectors. The readers are written once over these and
// put each point straight where it stays, with no copy in between.
#include <cmath>
#include <cstdint>
#include <limits>

#include "PixScan.h"
#include "opennurbs.h"

namespace pix {

// A grid's points in an ON_3dPointArray, a missing one ON_3dPoint::UnsetPoint.
struct ArrayPoints {
    ON_3dPointArray& points;

    void Reserve(size_t count) { points.Reserve(count); }
    void Append(const ON_3dPoint& point) { points.Append(point); }
    void AppendMissing() { points.Append(ON_3dPoint::UnsetPoint); }
};

// True when float32 cannot hold V exactly.
inline bool NeedsDouble(double v) { return double(float(v)) != v; }

// A grid's points as a point-grid Scan (x, y, z each, a missing point three
// NaNs); `needsDoubles` tells whether any coordinate needs them.
struct ScanPoints {
    Scan& scan;

    void Reserve(size_t count) { scan.points.reserve(3 * count); }
    void Append(const ON_3dPoint& point) {
        scan.points.insert(scan.points.end(), {point.x, point.y, point.z});
        if (NeedsDouble(point.x) || NeedsDouble(point.y) || NeedsDouble(point.z)) scan.needsDoubles = true;
    }
    void AppendMissing() {
        constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
        scan.points.insert(scan.points.end(), {kMissing, kMissing, kMissing});
        scan.missing = true;
    }
};

// Meshes in an ON_ClassArray<ON_Mesh>: double-precision vertices, faces of
// four indices.
struct ArrayMeshes {
    ON_ClassArray<ON_Mesh>& meshes;
    ON_Mesh* mesh = nullptr;

    void Reserve(size_t count) { meshes.Reserve(count); }
    void BeginMesh(int vertices) {
        mesh = &meshes.AppendNew();
        mesh->m_dV.SetCapacity(size_t(vertices));
    }
    void AppendVertex(const ON_3dPoint& point) { mesh->m_dV.Append(point); }
    void BeginFaces(int faces) { mesh->m_F.Reserve(size_t(faces)); }
    void AppendFace(const ON_MeshFace& face) { mesh->m_F.Append(face); }
};

// Meshes in a Scan's vectors.
struct ScanMeshes {
    Scan& scan;
    Mesh* mesh = nullptr;

    void Reserve(size_t count) { scan.meshes.reserve(count); }
    void BeginMesh(int vertices) {
        mesh = &scan.meshes.emplace_back();
        mesh->vertices.reserve(3 * size_t(vertices));
    }
    void AppendVertex(const ON_3dPoint& point) {
        mesh->vertices.insert(mesh->vertices.end(), {point.x, point.y, point.z});
        if (NeedsDouble(point.x) || NeedsDouble(point.y) || NeedsDouble(point.z)) scan.needsDoubles = true;
    }
    void BeginFaces(int faces) { mesh->faces.reserve(4 * size_t(faces)); }
    void AppendFace(const ON_MeshFace& face) {
        mesh->faces.insert(mesh->faces.end(), std::begin(face.vi), std::end(face.vi));
    }
};

}  // namespace pix
