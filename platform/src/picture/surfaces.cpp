#include "picture/surfaces.h"

#include <cmath>

#include "cad/dbents.h"

namespace cad::picture {
namespace {

// The light comes from over the viewer's shoulder: from behind the viewer,
// a little above and to the left, so that slopes facing away from it darken.
struct Light {
    double x, y, z;
};
Light LightDirection() {
    const double x = View::kTowardViewer.x + 0.5 * View::kUp.x - 0.3 * View::kRight.x;
    const double y = View::kTowardViewer.y + 0.5 * View::kUp.y - 0.3 * View::kRight.y;
    const double z = View::kTowardViewer.z + 0.5 * View::kUp.z - 0.3 * View::kRight.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}
const Light kLight = LightDirection();
constexpr double kAmbient = 0.22;

void DrawMesh(const AcDbSubDMesh& mesh, const View& view, Canvas& canvas, int firstRow, int lastRow) {
    const Shades shades(EntityColor(mesh));
    const AcGePoint3d* vertices = mesh.vertices().asArrayPtr();
    const AcArray<Adesk::Int32>& faceArray = mesh.faceArray();
    const Adesk::Int32* faces = faceArray.asArrayPtr();
    const int length = faceArray.length();
    for (int at = 0; at < length;) {
        const int count = faces[at];
        const Adesk::Int32* corners = faces + at + 1;
        at += 1 + count;
        // A face of more corners is a fan of triangles about its first.
        const AcGePoint3d& p0 = vertices[corners[0]];
        const ScreenPoint s0 = view.project(p0);
        ScreenPoint previous = view.project(vertices[corners[1]]);
        for (int k = 2; k < count; ++k) {
            const AcGePoint3d& p1 = vertices[corners[k - 1]];
            const AcGePoint3d& p2 = vertices[corners[k]];
            const ScreenPoint s2 = view.project(p2);
            const double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
            const double bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
            canvas.fillTriangle(s0, previous, s2,
                                shades.pixel(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx), firstRow,
                                lastRow);
            previous = s2;
        }
    }
}

void DrawFace(const AcDbFace& face, const View& view, Canvas& canvas, int firstRow, int lastRow) {
    AcGePoint3d p[4];
    for (Adesk::UInt16 i = 0; i < 4; ++i) face.getVertexAt(i, p[i]);
    const Shades shades(EntityColor(face));
    for (const auto& [a, b, c] : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        const AcGeVector3d n = (p[b] - p[a]).crossProduct(p[c] - p[a]);
        canvas.fillTriangle(view.project(p[a]), view.project(p[b]), view.project(p[c]), shades.pixel(n.x, n.y, n.z),
                            firstRow, lastRow);
    }
}

}  // namespace

Shades::Shades(Rgb colour) {
    for (int i = 0; i < 256; ++i) {
        const double light = kAmbient + (1 - kAmbient) * i / 255.0;
        auto lit = [&](uint8_t c) { return static_cast<uint8_t>(std::lround(c * light)); };
        m_pixels[i] = PackPixel({lit(colour.r), lit(colour.g), lit(colour.b)});
    }
}

uint32_t Shades::pixel(double nx, double ny, double nz) const {
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0)) return m_pixels[0];
    const double facing = std::fabs(nx * kLight.x + ny * kLight.y + nz * kLight.z) / length;
    return m_pixels[static_cast<int>(facing * 255 + 0.5)];
}

void DrawSurfaces(const AcDbBlockTableRecord& space, const View& view, Canvas& canvas, int firstRow, int lastRow) {
    for (const AcDbEntity* entity : space.entities()) {
        if (entity->isErased()) continue;
        if (const auto* mesh = dynamic_cast<const AcDbSubDMesh*>(entity)) {
            if (!mesh->hasDxfGeometry()) continue;
            DrawMesh(*mesh, view, canvas, firstRow, lastRow);
        } else if (const auto* face = dynamic_cast<const AcDbFace*>(entity)) {
            DrawFace(*face, view, canvas, firstRow, lastRow);
        }
    }
}

}  // namespace cad::picture
