// Extents: the box that bounds each entity's geometry in world coordinates,
// and a block's extents as the sum of its entities'.
#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/dbents.h"
#include "db/ocs.h"

namespace {

constexpr double kTwoPi = 6.283185307179586476925;

// The sweep of an arc from START to END counter-clockwise, in (0, 2 pi]: an
// arc whose angles coincide is a whole turn.
double Sweep(double start, double end) {
    double sweep = std::fmod(end - start, kTwoPi);
    if (sweep <= 0) sweep += kTwoPi;
    return sweep;
}

// True when ANGLE lies on the arc from START through SWEEP.
bool OnArc(double angle, double start, double sweep) {
    double from = std::fmod(angle - start, kTwoPi);
    if (from < 0) from += kTwoPi;
    return from <= sweep;
}

// The box of the arc of CENTRE and RADIUS in the plane of NORMAL (unit
// length), from START through SWEEP about the normal, angles measured from
// the plane's arbitrary x axis. Along each world axis the arc's points are
// CENTRE + RADIUS (X cos t + Y sin t), whose coordinate is largest at
// t = atan2(Y, X) and smallest half a turn on; where the arc reaches neither,
// its ends bound it.
AcDbExtents ArcExtents(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal, double start,
                       double sweep) {
    const cad::dxf::Ocs ocs = cad::dxf::ArbitraryAxis(normal);
    const double c[3] = {centre.x, centre.y, centre.z};
    const double xAxis[3] = {ocs.xAxis.x, ocs.xAxis.y, ocs.xAxis.z};
    const double yAxis[3] = {ocs.yAxis.x, ocs.yAxis.y, ocs.yAxis.z};
    const double end = start + sweep;
    double low[3], high[3];
    for (int i = 0; i < 3; ++i) {
        const double atStart = radius * (xAxis[i] * std::cos(start) + yAxis[i] * std::sin(start));
        const double atEnd = radius * (xAxis[i] * std::cos(end) + yAxis[i] * std::sin(end));
        // The reach of the whole circle along this axis.
        const double reach = radius * std::hypot(xAxis[i], yAxis[i]);
        const double top = std::atan2(yAxis[i], xAxis[i]);
        const bool whole = sweep >= kTwoPi;
        high[i] = c[i] + (whole || OnArc(top, start, sweep) ? reach : std::max(atStart, atEnd));
        low[i] = c[i] + (whole || OnArc(top + kTwoPi / 2, start, sweep) ? -reach : std::min(atStart, atEnd));
    }
    return AcDbExtents(AcGePoint3d(low[0], low[1], low[2]), AcGePoint3d(high[0], high[1], high[2]));
}

Acad::ErrorStatus OfPoints(const AcGePoint3d* points, size_t count, AcDbExtents& extents) {
    extents = AcDbExtents();
    for (size_t i = 0; i < count; ++i) extents.addPoint(points[i]);
    return count > 0 ? Acad::eOk : Acad::eInvalidExtents;
}

}  // namespace

// --- AcDbExtents ---------------------------------------------------------------

AcDbExtents::AcDbExtents()
    : m_min(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::infinity()),
      m_max(-m_min.x, -m_min.y, -m_min.z) {}

void AcDbExtents::addPoint(const AcGePoint3d& p) {
    m_min.x = std::min(m_min.x, p.x);
    m_min.y = std::min(m_min.y, p.y);
    m_min.z = std::min(m_min.z, p.z);
    m_max.x = std::max(m_max.x, p.x);
    m_max.y = std::max(m_max.y, p.y);
    m_max.z = std::max(m_max.z, p.z);
}

void AcDbExtents::addExt(const AcDbExtents& other) {
    if (!other.isValid()) return;
    addPoint(other.m_min);
    addPoint(other.m_max);
}

Acad::ErrorStatus AcDbExtents::addBlockExt(const AcDbBlockTableRecord* block) {
    if (!block) return Acad::eNullObjectPointer;
    // An entity without geometry answers eInvalidExtents: it is left out.
    AcDbExtents entity;
    for (const AcDbEntity* e : block->entities())
        if (!e->isErased() && e->getGeomExtents(entity) == Acad::eOk) addExt(entity);
    return Acad::eOk;
}

// --- Entities ------------------------------------------------------------------

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents& extents) const {
    extents = AcDbExtents();
    return Acad::eInvalidExtents;
}

Acad::ErrorStatus AcDbPoint::getGeomExtents(AcDbExtents& extents) const { return OfPoints(&m_position, 1, extents); }

Acad::ErrorStatus AcDbLine::getGeomExtents(AcDbExtents& extents) const {
    const AcGePoint3d ends[2] = {m_start, m_end};
    return OfPoints(ends, 2, extents);
}

Acad::ErrorStatus AcDbFace::getGeomExtents(AcDbExtents& extents) const { return OfPoints(m_corners, 4, extents); }

Acad::ErrorStatus AcDbSubDMesh::getGeomExtents(AcDbExtents& extents) const {
    if (!hasDxfGeometry()) {
        extents = AcDbExtents();
        return Acad::eInvalidExtents;
    }
    return OfPoints(m_vertices.asArrayPtr(), static_cast<size_t>(m_vertices.length()), extents);
}

Acad::ErrorStatus AcDb3dPolylineVertex::getGeomExtents(AcDbExtents& extents) const {
    return OfPoints(&m_position, 1, extents);
}

Acad::ErrorStatus AcDb3dPolyline::getGeomExtents(AcDbExtents& extents) const {
    extents = AcDbExtents();
    for (const AcDb3dPolylineVertex* vertex : m_vertices) extents.addPoint(vertex->position());
    return m_vertices.empty() ? Acad::eInvalidExtents : Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getGeomExtents(AcDbExtents& extents) const {
    if (!hasDxfGeometry()) {
        extents = AcDbExtents();
        return Acad::eInvalidExtents;
    }
    extents = ArcExtents(m_center, m_radius, m_normal, 0, kTwoPi);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getGeomExtents(AcDbExtents& extents) const {
    if (!hasDxfGeometry()) {
        extents = AcDbExtents();
        return Acad::eInvalidExtents;
    }
    extents = ArcExtents(m_center, m_radius, m_normal, m_start, Sweep(m_start, m_end));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getGeomExtents(AcDbExtents& extents) const {
    if (m_null) {
        extents = AcDbExtents();
        return Acad::eInvalidExtents;
    }
    return OfPoints(m_controlPoints.asArrayPtr(), static_cast<size_t>(m_controlPoints.length()), extents);
}
