#pragma once
// Lines, polylines, circles, arcs and splines drawn as thin anti-aliased
// curves, and points as small dots, each hidden where a surface drawn before
// lies in front of it.
#include "cad/db.h"
#include "picture/canvas.h"
#include "picture/view.h"

namespace cad::picture {

// Draws the curves and points of SPACE into rows FIRSTROW to LASTROW - 1 of
// CANVAS, whose surfaces are drawn already. With HIDDEN false no surface is
// in the drawing, and nothing is tested against the depth buffer.
void DrawStrokes(const AcDbBlockTableRecord& space, const View& view, Canvas& canvas, int firstRow, int lastRow,
                 bool hidden);

}  // namespace cad::picture
