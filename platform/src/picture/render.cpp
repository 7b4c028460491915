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

bool TwoCores() { return std::thread::hardware_concurrency() >= 2; }

// The extents of SPACE, and whether it holds surfaces: each half of its
// entities on a core of its own.
Survey SurveyOf(const AcDbBlockTableRecord& space, const Frame& frame) {
    const AcDbEntityList& entities = space.entities();
    if (!TwoCores() || entities.size() < 2) return SurveyOf(entities, 0, entities.size(), frame);
    const size_t middle = entities.size() / 2;
    Survey first(frame);
    std::thread other([&] { first = SurveyOf(entities, 0, middle, frame); });
    Survey survey = SurveyOf(entities, middle, entities.size(), frame);
    other.join();
    first.extents.merge(survey.extents);
    first.surfaces = first.surfaces || survey.surfaces;
    return first;
}

// Runs DRAW(firstRow, lastRow) for the upper half of HEIGHT on another core
// and the lower half here, or for all rows here on a single core.
template <class Draw>
void InBands(int height, Draw draw) {
    if (!TwoCores() || height < 2) {
        draw(0, height);
        return;
    }
    const int middle = height / 2;
    std::thread upper([&] { draw(0, middle); });
    draw(middle, height);
    upper.join();
}

// The curves and points of SPACE: the first half of its entities drawn on
// CANVAS here, the later half on a layer on another core, laid over it after.
// Each curve is worked out once, on one core.
void DrawAllStrokes(const AcDbBlockTableRecord& space, const View& view, Canvas& canvas, bool hidden) {
    const size_t count = space.entities().size();
    if (!TwoCores() || count < 2) {
        DrawStrokesOnCanvas(space, 0, count, view, canvas, hidden);
        return;
    }
    const size_t middle = count / 2;
    Canvas layer(canvas.width(), canvas.height(), false);
    std::thread later([&] {
        layer.clearToTransparent();
        DrawStrokesOnLayer(space, middle, count, view, canvas, layer, hidden);
    });
    DrawStrokesOnCanvas(space, 0, middle, view, canvas, hidden);
    later.join();
    InBands(canvas.height(), [&](int first, int last) { LayOver(canvas, layer, first, last); });
}

}  // namespace

Canvas RenderModelSpace(const AcDbDatabase& db, int width, int height, ViewDirection direction) {
    const auto* space = static_cast<const AcDbBlockTableRecord*>(db.modelSpaceId().object());
    const Frame frame = FrameOf(direction);
    const Survey survey = space ? SurveyOf(*space, frame) : Survey(frame);
    Canvas canvas(width, height, survey.surfaces);
    const View view(survey.extents, width, height, MarginOf(width, height));
    InBands(height, [&](int first, int last) {
        canvas.clear(first, last, kBackground);
        if (survey.surfaces) DrawSurfaces(*space, view, canvas, first, last);
    });
    // Every surface is in the depth buffer before any curve is tested against it.
    if (!survey.extents.empty()) DrawAllStrokes(*space, view, canvas, survey.surfaces);
    return canvas;
}

}  // namespace cad::picture
