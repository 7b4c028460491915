#include "picture/surfaces.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "cad/dbents.h"
#include "cad/large_blocks.h"
#include "picture/entity_kind.h"
#include "picture/halves.h"

namespace cad::picture {
namespace {

// The light comes from over the viewer's shoulder, whichever way the view
// looks: from in front of the drawing, above and to the left in the picture.
// Given in the picture's axes (right, up, toward the viewer), so that each
// side of a box seen from a corner gets a brightness of its own: the top
// brightest, the left side less, the right side least.
constexpr double kLightRight = -0.6, kLightUp = 0.5, kLightToward = 1.0;
// What a surface turned away from the light still shows, and what the light
// adds at most, by the square of the cosine between normal and light (so
// that slopes turned a little from the light already darken, and a gentle
// relief reads): a surface facing the light is lit to 0.9 of its colour, so
// that bright slopes keep apart and none turns white.
constexpr double kAmbient = 0.36;
constexpr double kDiffuse = 0.54;

Direction LightDirection(const Frame& frame) {
    const double x = kLightRight * frame.right.x + kLightUp * frame.up.x + kLightToward * frame.toward.x;
    const double y = kLightRight * frame.right.y + kLightUp * frame.up.y + kLightToward * frame.toward.y;
    const double z = kLightRight * frame.right.z + kLightUp * frame.up.z + kLightToward * frame.toward.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

// The corners of a mesh's faces as the picture sees them: worked out for
// each corner of each face as it is drawn.
class ProjectedHere {
public:
    ProjectedHere(const AcGePoint3d* vertices, const View& view) : m_vertices(vertices), m_view(view) {}
    double y(Adesk::Int32 index) const { return m_view.screenY(m_vertices[index]); }
    ScreenPoint point(Adesk::Int32 index) const { return m_view.project(m_vertices[index]); }

private:
    const AcGePoint3d* m_vertices;
    const View& m_view;
};

// The same, read from the vertices projected once beforehand (a large mesh,
// whose vertices each serve several faces, drawn in two bands).
class ProjectedBefore {
public:
    explicit ProjectedBefore(const ScreenPoint* points) : m_points(points) {}
    double y(Adesk::Int32 index) const { return m_points[index].y; }
    ScreenPoint point(Adesk::Int32 index) const { return m_points[index]; }

private:
    const ScreenPoint* m_points;
};

template <class Corners>
void DrawMesh(const AcDbSubDMesh& mesh, const Corners& projected, Shades& shades, Canvas& canvas, int firstRow,
              int lastRow) {
    const AcGePoint3d* vertices = mesh.vertices().asArrayPtr();
    const AcArray<Adesk::Int32>& faceArray = mesh.faceArray();
    const Adesk::Int32* faces = faceArray.asArrayPtr();
    const int length = faceArray.length();
    const double top = firstRow - 1, bottom = lastRow + 1;
    std::vector<ScreenPoint> many;
    ScreenPoint few[4];
    for (int at = 0; at < length;) {
        const int count = faces[at];
        const Adesk::Int32* indices = faces + at + 1;
        at += 1 + count;
        // Faces wholly above or below the band are left once their rows
        // alone are worked out.
        bool above = true, below = true;
        for (int k = 0; k < count; ++k) {
            const double y = projected.y(indices[k]);
            above = above && y < top;
            below = below && y > bottom;
        }
        if (above || below) continue;
        if (count > 4) many.resize(static_cast<size_t>(count));
        ScreenPoint* corners = count > 4 ? many.data() : few;
        for (int k = 0; k < count; ++k) corners[k] = projected.point(indices[k]);
        // A face of more corners is a fan of triangles about its first.
        const AcGePoint3d& p0 = vertices[indices[0]];
        for (int k = 2; k < count; ++k) {
            const AcGePoint3d& p1 = vertices[indices[k - 1]];
            const AcGePoint3d& p2 = vertices[indices[k]];
            const double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
            const double bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
            canvas.fillTriangleWith(
                corners[0], corners[k - 1], corners[k],
                [&] { return shades.pixel(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx); }, firstRow,
                lastRow);
        }
    }
}

void DrawFace(const AcDbFace& face, Shades& shades, const View& view, Canvas& canvas, int firstRow, int lastRow) {
    AcGePoint3d p[4];
    for (Adesk::UInt16 i = 0; i < 4; ++i) face.getVertexAt(i, p[i]);
    // A face wholly above or below the band is left at once.
    bool above = true, below = true;
    for (const AcGePoint3d& corner : p) {
        const double y = view.screenY(corner);
        above = above && y < firstRow - 1;
        below = below && y > lastRow + 1;
    }
    if (above || below) return;
    for (const std::array<int, 3>& corners : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        const int a = corners[0], b = corners[1], c = corners[2];
        canvas.fillTriangleWith(
            view.project(p[a]), view.project(p[b]), view.project(p[c]),
            [&] {
                const AcGeVector3d n = (p[b] - p[a]).crossProduct(p[c] - p[a]);
                return shades.pixel(n.x, n.y, n.z);
            },
            firstRow, lastRow);
    }
}

}  // namespace

Shades::Shades(const Frame& frame) : m_light(LightDirection(frame)), m_viewer(frame.toward) {
    for (int i = 0; i <= kSteps; ++i) m_brightness[i] = kAmbient + kDiffuse * double(i) / kSteps;
}

void Shades::setColour(Rgb colour) {
    if (colour == m_colour) return;
    m_colour = colour;
    if (++m_colourNumber == 0) {
        // After 2^32 colours the numbers come round: every step made anew.
        m_made.fill(0);
        m_colourNumber = 1;
    }
}

uint32_t Shades::Lit(int step) const {
    const double light = m_brightness[step];
    auto lit = [&](uint8_t c) { return static_cast<uint8_t>(std::lround(c * light)); };
    return PackPixel({lit(m_colour.r), lit(m_colour.g), lit(m_colour.b)});
}

uint32_t Shades::pixel(double nx, double ny, double nz) {
    const double lengthSquared = nx * nx + ny * ny + nz * nz;
    double along = m_light.dot(nx, ny, nz);
    // The side of the surface the viewer sees is the one lit: a normal
    // turned away from the viewer is turned round.
    if (m_viewer.dot(nx, ny, nz) < 0) along = -along;
    int step = 0;
    if (lengthSquared > 0 && along > 0)
        step = static_cast<int>(std::min(1.0, along * along / lengthSquared) * kSteps + 0.5);
    if (m_made[step] != m_colourNumber) {
        m_pixels[step] = Lit(step);
        m_made[step] = m_colourNumber;
    }
    return m_pixels[step];
}

namespace {

// A mesh of this many vertices or more has them projected once, on both
// cores, before its faces are drawn: each vertex of a grid's mesh is a corner
// of four faces, and each band would otherwise project them all again.
constexpr int kProjectedMeshVertices = 1 << 16;

bool IsLargeMesh(const AcDbEntity& entity, Kind kind) {
    if (kind != Kind::Mesh) return false;
    const auto& mesh = static_cast<const AcDbSubDMesh&>(entity);
    return mesh.hasDxfGeometry() && mesh.vertices().length() >= kProjectedMeshVertices;
}

// The meshes and faces of ENTITIES from BEGIN to END, into rows FIRSTROW to
// LASTROW - 1 of CANVAS.
void DrawEntities(const AcDbEntityList& entities, size_t begin, size_t end, const View& view, Canvas& canvas,
                  int firstRow, int lastRow) {
    KindOf kindOf;
    ColourOf colourOf;
    Shades shades(view.frame());
    auto shadesOf = [&](const AcDbEntity& entity) -> Shades& {
        shades.setColour(colourOf(entity));
        return shades;
    };
    for (size_t i = begin; i < end; ++i) {
        const AcDbEntity& entity = *entities[i];
        const Kind kind = kindOf(entity);
        if (kind == Kind::Mesh) {
            const auto& mesh = static_cast<const AcDbSubDMesh&>(entity);
            if (mesh.hasDxfGeometry())
                DrawMesh(mesh, ProjectedHere(mesh.vertices().asArrayPtr(), view), shadesOf(mesh), canvas, firstRow,
                         lastRow);
        } else if (kind == Kind::Face) {
            DrawFace(static_cast<const AcDbFace&>(entity), shadesOf(entity), view, canvas, firstRow, lastRow);
        }
    }
}

// The vertices of a large mesh as the picture sees them, in a block of their
// own (huge pages, where the system has them).
class ProjectedVertices {
public:
    explicit ProjectedVertices(size_t count)
        : m_count(count), m_points(static_cast<ScreenPoint*>(AllocateLargeBlock(count * sizeof(ScreenPoint)))) {}
    ~ProjectedVertices() { FreeLargeBlock(m_points, m_count * sizeof(ScreenPoint)); }
    ProjectedVertices(const ProjectedVertices&) = delete;
    ProjectedVertices& operator=(const ProjectedVertices&) = delete;
    ScreenPoint* data() const { return m_points; }

private:
    size_t m_count;
    ScreenPoint* m_points;
};

// MESH, its vertices projected first (half of them on each core), then its
// faces drawn in the upper and the lower band of CANVAS, each on a core.
void DrawLargeMesh(const AcDbSubDMesh& mesh, Rgb colour, const View& view, Canvas& canvas) {
    const AcGePoint3dArray& vertices = mesh.vertices();
    const size_t count = static_cast<size_t>(vertices.length());
    const ProjectedVertices projected(count);
    ScreenPoint* points = projected.data();
    InHalves([&](int h) {
        const size_t begin = h == 0 ? 0 : count / 2, end = h == 0 ? count / 2 : count;
        for (size_t i = begin; i < end; ++i) new (points + i) ScreenPoint(view.project(vertices[static_cast<int>(i)]));
    });
    InBands(canvas.height(), [&](int first, int last) {
        Shades shades(view.frame());
        shades.setColour(colour);
        DrawMesh(mesh, ProjectedBefore(points), shades, canvas, first, last);
    });
}

}  // namespace

void DrawSurfaces(const AcDbBlockTableRecord& space, const View& view, Canvas& canvas) {
    const AcDbEntityList& entities = space.entities();
    // The entities between two large meshes are drawn in bands together;
    // each large mesh on its own. Every band still draws in the entities'
    // order, so that of two surfaces at one depth the first drawn stays.
    auto drawRun = [&](size_t begin, size_t end) {
        if (begin < end)
            InBands(canvas.height(),
                    [&](int first, int last) { DrawEntities(entities, begin, end, view, canvas, first, last); });
    };
    KindOf kindOf;
    ColourOf colourOf;
    size_t runStart = 0;
    for (size_t i = 0; i < entities.size(); ++i) {
        const AcDbEntity& entity = *entities[i];
        if (!IsLargeMesh(entity, kindOf(entity))) continue;
        drawRun(runStart, i);
        DrawLargeMesh(static_cast<const AcDbSubDMesh&>(entity), colourOf(entity), view, canvas);
        runStart = i + 1;
    }
    drawRun(runStart, entities.size());
}

}  // namespace cad::picture
