// Points, lines and 3D faces.
#include "cad/dbents.h"
#include "cad/dxf_tagwriter.h"
#include "db/db_events.h"
#include "db/entity_checks.h"

// --- AcDbPoint ---------------------------------------------------------------

AcDbPoint::AcDbPoint() { cad::db::Note("new", "AcDbPoint"); }

AcDbPoint::AcDbPoint(const AcGePoint3d& position) : m_position(position) { cad::db::Note("new", "AcDbPoint"); }

// Write access is tested before the value, so an object not open for write reports that even when
// the point is bad too.
Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& p) {
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    if (!cad::db::IsFinite(p)) return Acad::eInvalidInput;
    m_position = p;
    return Acad::eOk;
}

void AcDbPoint::dxfOutFields(cad::dxf::TagWriter& out) const {
    out.writeString(100, "AcDbPoint");
    out.writePoint(10, m_position);
}

// --- AcDbLine ----------------------------------------------------------------

AcDbLine::AcDbLine() { cad::db::Note("new", "AcDbLine"); }

AcDbLine::AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : m_start(start), m_end(end) {
    cad::db::Note("new", "AcDbLine");
}

// The two ends are set independently and never compared, so a line of zero length is accepted.
Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p) {
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    if (!cad::db::IsFinite(p)) return Acad::eInvalidInput;
    m_start = p;
    return Acad::eOk;
}

// On an error the old end point stays, as in setStartPoint().
Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p) {
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    if (!cad::db::IsFinite(p)) return Acad::eInvalidInput;
    m_end = p;
    return Acad::eOk;
}

// Group 10 holds the start and 11 the end, so swapping them would reverse the line.
void AcDbLine::dxfOutFields(cad::dxf::TagWriter& out) const {
    out.writeString(100, "AcDbLine");
    out.writePoint(10, m_start);
    out.writePoint(11, m_end);
}

// --- AcDbFace ----------------------------------------------------------------

AcDbFace::AcDbFace() { cad::db::Note("new", "AcDbFace"); }

// The index is unsigned, so one test against 3 covers its range. It comes first: index 4 gives
// eInvalidIndex even when the face is not open for write.
Acad::ErrorStatus AcDbFace::setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point) {
    if (index > 3) return Acad::eInvalidIndex;
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    if (!cad::db::IsFinite(point)) return Acad::eInvalidInput;
    m_corners[index] = point;
    return Acad::eOk;
}

// On a bad index the caller's point is left unchanged. Reading does not test how the face is open.
Acad::ErrorStatus AcDbFace::getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const {
    if (index > 3) return Acad::eInvalidIndex;
    point = m_corners[index];
    return Acad::eOk;
}

void AcDbFace::dxfOutFields(cad::dxf::TagWriter& out) const {
    out.writeString(100, "AcDbFace");
    // Corners 0 to 3 go to groups 10 to 13. All four are written, even when two of them coincide.
    for (int k = 0; k < 4; ++k) out.writePoint(10 + k, m_corners[k]);
}
