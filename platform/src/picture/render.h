#pragma once
// The picture of a drawing's model space.
#include "cad/db.h"
#include "cad/picture.h"
#include "picture/canvas.h"

namespace cad::picture {

// The dark background of a model space.
constexpr Rgb kBackground{33, 40, 48};

// Draws the model space of DB seen from VIEW, zoomed to its extents, into a
// new canvas of WIDTH x HEIGHT (each at least 1): surfaces first, then curves
// and points. Both halves of the picture are drawn at once where the machine
// has two cores.
Canvas RenderModelSpace(const AcDbDatabase& db, int width, int height, ViewDirection view);

}  // namespace cad::picture
