// Circles and arcs. Their DXF form keeps the centre in the object coordinate
// system of the normal and the angles in degrees.
#include <cmath>

#include "cad/dbents.h"
#include "cad/dxf_tagwriter.h"
#include "db/db_events.h"
#include "db/entity_checks.h"
#include "db/ocs.h"

namespace {

bool IsWorldZ(const AcGeVector3d& n) { return n.x == 0 && n.y == 0 && n.z == 1; }

Acad::ErrorStatus CheckNormal(const AcGeVector3d& n) {
    if (!cad::db::IsFinite(n) || n.isZeroLength()) return Acad::eInvalidInput;
    return Acad::eOk;
}

// Centre (in OCS), radius and a normal other than world Z: what circles and
// arcs share.
void WriteCircleGroups(cad::dxf::TagWriter& out, const AcGePoint3d& center, double radius, const AcGeVector3d& normal) {
    out.writeString(100, "AcDbCircle");
    out.writePoint(10, cad::dxf::ToOcs(cad::dxf::ArbitraryAxis(normal), center));
    out.writeDouble(40, radius);
    if (!IsWorldZ(normal)) out.writeVector(210, normal);
}

// ANGLE in radians as degrees in [0, 360).
double Degrees(double angle) {
    double a = std::fmod(angle, 2 * M_PI);
    if (a < 0) a += 2 * M_PI;
    double degrees = a * (180.0 / M_PI);
    return degrees >= 360.0 ? 0.0 : degrees;
}

// The centre, radius and normal that a circle and an arc share, each checked
// the same way: SELF must be open for write, the value finite (a radius above
// zero, a normal of some length, kept as a unit vector).
Acad::ErrorStatus SetCenterOf(const AcDbObject& self, AcGePoint3d& center, const AcGePoint3d& c) {
    if (const Acad::ErrorStatus es = self.checkWriteEnabled(); es != Acad::eOk) return es;
    if (!cad::db::IsFinite(c)) return Acad::eInvalidInput;
    center = c;
    return Acad::eOk;
}

Acad::ErrorStatus SetRadiusOf(const AcDbObject& self, double& radius, double r) {
    if (const Acad::ErrorStatus es = self.checkWriteEnabled(); es != Acad::eOk) return es;
    if (!std::isfinite(r) || r <= 0) return Acad::eInvalidInput;
    radius = r;
    return Acad::eOk;
}

Acad::ErrorStatus SetNormalOf(const AcDbObject& self, AcGeVector3d& normal, const AcGeVector3d& n) {
    if (const Acad::ErrorStatus es = self.checkWriteEnabled(); es != Acad::eOk) return es;
    if (const Acad::ErrorStatus es = CheckNormal(n); es != Acad::eOk) return es;
    normal = n.normal();
    return Acad::eOk;
}

}  // namespace

// --- AcDbCircle --------------------------------------------------------------

AcDbCircle::AcDbCircle() { cad::db::Note("new", "AcDbCircle"); }

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& c) { return SetCenterOf(*this, m_center, c); }

Acad::ErrorStatus AcDbCircle::setRadius(double r) { return SetRadiusOf(*this, m_radius, r); }

Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) { return SetNormalOf(*this, m_normal, n); }

void AcDbCircle::dxfOutFields(cad::dxf::TagWriter& out) const { WriteCircleGroups(out, m_center, m_radius, m_normal); }

// --- AcDbArc -----------------------------------------------------------------

AcDbArc::AcDbArc() { cad::db::Note("new", "AcDbArc"); }

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& c) { return SetCenterOf(*this, m_center, c); }

Acad::ErrorStatus AcDbArc::setRadius(double r) { return SetRadiusOf(*this, m_radius, r); }

Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) { return SetNormalOf(*this, m_normal, n); }

Acad::ErrorStatus AcDbArc::setStartAngle(double angle) {
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    m_start = angle;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setEndAngle(double angle) {
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    m_end = angle;
    return Acad::eOk;
}

void AcDbArc::dxfOutFields(cad::dxf::TagWriter& out) const {
    WriteCircleGroups(out, m_center, m_radius, m_normal);
    out.writeString(100, "AcDbArc");
    out.writeDouble(50, Degrees(m_start));
    out.writeDouble(51, Degrees(m_end));
}
