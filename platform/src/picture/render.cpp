#include "picture/render.h"

#include "cad/dbents.h"
#include "on_cores.h"
#include "picture/curve_points.h"
#include "picture/entity_kind.h"
#include "picture/halves.h"
#include "picture/strokes.h"
#include "picture/surfaces.h"

namespace cad::picture {
namespace {

struct Survey {
    explicit Survey(const Frame& frame) : extents(frame) {}
    ViewExtents extents;
    bool surfaces = false;
};

Survey SurveyOf(const AcDbEntityList& entities, size_t begin, size_t end, const Frame& frame) {
    Survey survey(frame);
    KindOf kindOf;
    for (size_t i = begin; i < end; ++i) {
        const AcDbEntity& entity = *entities[i];
        const Kind kind = kindOf(entity);
        AddToExtents(entity, kind, survey.extents);
        if (kind == Kind::Face || (kind == Kind::Mesh && static_cast<const AcDbSubDMesh&>(entity).hasDxfGeometry()))
            survey.surfaces = true;
    }
    return survey;
}

// The extents of SPACE, and whether it holds surfaces: each half of its
// entities on a core of its own.
Survey SurveyOf(const AcDbBlockTableRecord& space, const Frame& frame) {
    const AcDbEntityList& entities = space.entities();
    if (entities.size() < 2) return SurveyOf(entities, 0, entities.size(), frame);
    const size_t middle = entities.size() / 2;
    Survey halves[2] = {Survey(frame), Survey(frame)};
    InHalves([&](int h) {
        halves[h] = h == 0 ? SurveyOf(entities, 0, middle, frame) : SurveyOf(entities, middle, entities.size(), frame);
    });
    halves[0].extents.merge(halves[1].extents);
    halves[0].surfaces = halves[0].surfaces || halves[1].surfaces;
    return halves[0];
}

// The curves and points of SPACE: on a single core all drawn on CANVAS; else
// the first half of its entities drawn on CANVAS, the later half on a layer,
// each half on a core of its own (one after the other here when no second
// thread starts), the layer laid over the canvas after. Each curve is worked
// out once, on one core.
void DrawAllStrokes(const AcDbBlockTableRecord& space, const View& view, Canvas& canvas, bool hidden) {
    const size_t count = space.entities().size();
    if (on_cores::Threads() < 2 || count < 2) {
        DrawStrokesOnCanvas(space, 0, count, view, canvas, hidden);
        return;
    }
    const size_t middle = count / 2;
    Canvas layer(canvas.width(), canvas.height(), false);
    InHalves([&](int h) {
        if (h == 0) {
            DrawStrokesOnCanvas(space, 0, middle, view, canvas, hidden);
        } else {
            layer.clearToTransparent();
            DrawStrokesOnLayer(space, middle, count, view, canvas, layer, hidden);
        }
    });
    InBands(canvas.height(), [&](int first, int last) { LayOver(canvas, layer, first, last); });
}

}  // namespace

Canvas RenderModelSpace(const AcDbDatabase& db, int width, int height, ViewDirection direction) {
    const auto* space = static_cast<const AcDbBlockTableRecord*>(db.modelSpaceId().object());
    const Frame frame = FrameOf(direction);
    const Survey survey = space ? SurveyOf(*space, frame) : Survey(frame);
    Canvas canvas(width, height, survey.surfaces);
    const View view(survey.extents, width, height, MarginOf(width, height));
    InBands(height, [&](int first, int last) { canvas.clear(first, last, kBackground); });
    if (survey.surfaces) DrawSurfaces(*space, view, canvas);
    // Every surface is in the depth buffer before any curve is tested against it.
    if (!survey.extents.empty()) DrawAllStrokes(*space, view, canvas, survey.surfaces);
    return canvas;
}

}  // namespace cad::picture
