#pragma once
// Lines, polylines, circles, arcs and splines drawn as thin anti-aliased
// curves, and points as small dots, each hidden where a surface drawn before
// lies in front of it.
#include <cstddef>

#include "cad/db.h"
#include "picture/canvas.h"
#include "picture/view.h"

namespace cad::picture {

// Draws the curves and points of SPACE into rows FIRSTROW to LASTROW - 1 of
// CANVAS, whose surfaces are drawn already. With HIDDEN false no surface is
// in the drawing, and nothing is tested against the depth buffer.
void DrawStrokes(const AcDbBlockTableRecord& space, const View& view, Canvas& canvas, int firstRow, int lastRow,
                 bool hidden);

// The same for the entities BEGIN to END - 1 of SPACE, over all rows: drawn
// on CANVAS itself, or on LAYER (a canvas of the same size, cleared to
// transparent) while CANVAS only gives the depth of its surfaces. Two cores
// draw the two halves of a drawing's entities so, the later half on a layer.
void DrawStrokesOnCanvas(const AcDbBlockTableRecord& space, size_t begin, size_t end, const View& view, Canvas& canvas,
                         bool hidden);
void DrawStrokesOnLayer(const AcDbBlockTableRecord& space, size_t begin, size_t end, const View& view,
                        const Canvas& canvas, Canvas& layer, bool hidden);
// Lays LAYER over rows FIRSTROW to LASTROW - 1 of CANVAS.
void LayOver(Canvas& canvas, const Canvas& layer, int firstRow, int lastRow);

}  // namespace cad::picture
