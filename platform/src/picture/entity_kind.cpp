/*
 * Sorts entities into kinds by the exact text of their DXF type name, looking a name up again only
 * when its pointer differs from the one before.
 */
#include "picture/entity_kind.h"

#include <cstring>

namespace cad::picture {

namespace {

Kind KindByName(const char* name) {
    switch (name[0]) {
        case 'P':
            if (std::strcmp(name, "POINT") == 0) return Kind::Point;
            if (std::strcmp(name, "POLYLINE") == 0) return Kind::Polyline;
            break;
        case 'L':
            if (std::strcmp(name, "LINE") == 0) return Kind::Line;
            break;
        case '3':
            if (std::strcmp(name, "3DFACE") == 0) return Kind::Face;
            break;
        case 'M':
            if (std::strcmp(name, "MESH") == 0) return Kind::Mesh;
            break;
        case 'C':
            if (std::strcmp(name, "CIRCLE") == 0) return Kind::Circle;
            break;
        case 'A':
            if (std::strcmp(name, "ARC") == 0) return Kind::Arc;
            break;
        case 'S':
            if (std::strcmp(name, "SPLINE") == 0) return Kind::Spline;
            break;
        default:
            break;
    }
    return Kind::Other;
}

}  // namespace

Kind KindOf::operator()(const AcDbEntity& entity) {
    // Returning here leaves the remembered name alone, so an erased entity does not break a run.
    if (entity.isErased()) return Kind::Other;
    const char* name = entity.dxfName();
    // Addresses are compared, not text: an equal name elsewhere only costs another lookup, but
    // text changed in place would go unnoticed.
    if (name != m_lastName) {
        m_lastName = name;
        m_lastKind = KindByName(name);
    }
    return m_lastKind;
}

}  // namespace cad::picture
