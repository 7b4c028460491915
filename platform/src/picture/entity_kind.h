#pragma once
// What an entity is, for the picture's passes over a drawing: one virtual
// call instead of a chain of dynamic casts for each of a million entities.
#include "cad/db.h"

namespace cad::picture {

enum class Kind { Point, Line, Face, Mesh, Polyline, Circle, Arc, Spline, Other };

// The kind of ENTITY by its DXF type; Other for anything else, and for an
// erased entity.
Kind KindOf(const AcDbEntity& entity);

}  // namespace cad::picture
