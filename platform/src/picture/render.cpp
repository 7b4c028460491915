#include "picture/render.h"

#include <thread>

#include "cad/dbents.h"
#include "picture/curve_points.h"
#include "picture/entity_kind.h"
#include "picture/strokes.h"
#include "picture/surfaces.h"

namespace cad::picture {
namespace {

struct Survey {
    ViewExtents extents;
    bool surfaces = false;
};

Survey SurveyOf(const AcDbBlockTableRecord& space) {
    Survey survey;
    for (const AcDbEntity* entity : space.entities()) {
        AddToExtents(*entity, survey.extents);
        const Kind kind = KindOf(*entity);
        if (kind == Kind::Face || (kind == Kind::Mesh && static_cast<const AcDbSubDMesh*>(entity)->hasDxfGeometry()))
            survey.surfaces = true;
    }
    return survey;
}

// Runs DRAW(firstRow, lastRow) for the upper half of HEIGHT on another core
// and the lower half here, or for all rows here on a single core.
template <class Draw>
void InBands(int height, Draw draw) {
    if (std::thread::hardware_concurrency() < 2 || height < 2) {
        draw(0, height);
        return;
    }
    const int middle = height / 2;
    std::thread upper([&] { draw(0, middle); });
    draw(middle, height);
    upper.join();
}

}  // namespace

Canvas RenderModelSpace(const AcDbDatabase& db, int width, int height) {
    Canvas canvas(width, height);
    const auto* space = static_cast<const AcDbBlockTableRecord*>(db.modelSpaceId().object());
    const Survey survey = space ? SurveyOf(*space) : Survey();
    const View view(survey.extents, width, height, MarginOf(width, height));
    InBands(height, [&](int first, int last) {
        canvas.clear(first, last, kBackground);
        if (survey.surfaces) DrawSurfaces(*space, view, canvas, first, last);
    });
    // Every surface is in the depth buffer before any curve is tested against it.
    if (!survey.extents.empty())
        InBands(height, [&](int first, int last) { DrawStrokes(*space, view, canvas, first, last, survey.surfaces); });
    return canvas;
}

}  // namespace cad::picture
