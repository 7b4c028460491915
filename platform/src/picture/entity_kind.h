#pragma once
// What an entity is, for the picture's passes over a drawing: one virtual
// call instead of a chain of dynamic casts for each of a million entities.
#include "cad/db.h"

namespace cad::picture {

enum class Kind { Point, Line, Face, Mesh, Polyline, Circle, Arc, Spline, Other };

// The kind of an entity by its DXF type; Other for anything else, and for an
// erased entity. Remembers the last type name it saw, so that a run of
// entities of one type costs a virtual call and a comparison each.
class KindOf {
public:
    Kind operator()(const AcDbEntity& entity);

private:
    const char* m_lastName = nullptr;
    Kind m_lastKind = Kind::Other;
};

}  // namespace cad::picture
