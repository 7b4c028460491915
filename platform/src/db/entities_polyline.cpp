// 3D polylines and their vertices.
#include "cad/dbents.h"
#include "cad/dxf_tagwriter.h"
#include "db/db_events.h"
#include "db/entity_checks.h"

// --- AcDb3dPolylineVertex ----------------------------------------------------

AcDb3dPolylineVertex::AcDb3dPolylineVertex() { cad::db::Note("new", "AcDb3dPolylineVertex"); }

AcDb3dPolylineVertex::AcDb3dPolylineVertex(const AcGePoint3d& position) : m_position(position) {
    cad::db::Note("new", "AcDb3dPolylineVertex");
}

// A refused position, one with a NaN or infinite coordinate, leaves the old one in place.
Acad::ErrorStatus AcDb3dPolylineVertex::setPosition(const AcGePoint3d& p) {
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    if (!cad::db::IsFinite(p)) return Acad::eInvalidInput;
    m_position = p;
    return Acad::eOk;
}

// Writes the vertex's own fields only; the polyline writes the VERTEX header before calling this.
void AcDb3dPolylineVertex::dxfOutFields(cad::dxf::TagWriter& out) const {
    out.writeString(100, "AcDbVertex");
    out.writeString(100, "AcDb3dPolylineVertex");
    out.writePoint(10, m_position);
    out.writeInt(70, 32);  // a 3D polyline vertex
}

// --- AcDb3dPolyline ----------------------------------------------------------

AcDb3dPolyline::AcDb3dPolyline() { cad::db::Note("new", "AcDb3dPolyline"); }

// The polyline owns the vertices it accepted, so callers must not delete them.
AcDb3dPolyline::~AcDb3dPolyline() {
    for (AcDb3dPolylineVertex* vertex : m_vertices) delete vertex;
}

Acad::ErrorStatus AcDb3dPolyline::appendVertex(AcDb3dPolylineVertex* vertex) {
    AcDbObjectId id;
    return appendVertex(id, vertex);
}

// Ownership passes to the polyline only on eOk. On an error the caller still owns the vertex, and
// id is left unchanged.
Acad::ErrorStatus AcDb3dPolyline::appendVertex(AcDbObjectId& id, AcDb3dPolylineVertex* vertex) {
    if (!vertex) return Acad::eNullObjectPointer;
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    // Both tests are needed: a vertex of a polyline outside a database has an owner but no
    // database. Accepting it again would make two destructors delete it.
    if (vertex->database() || !vertex->ownerId().isNull()) return Acad::eAlreadyInDb;
    m_vertices.push_back(vertex);
    // In a database the vertex gets its handle at once. Otherwise only its owner is set, and
    // addedToDatabase() gives it a handle later.
    if (AcDbDatabase* db = database())
        vertex->setResidency(db, db->allocateHandle(), objectId());
    else
        vertex->setOwner(AcDbObjectId(this));
    id = vertex->objectId();
    return Acad::eOk;
}

// Runs at the end of setResidency(), once the polyline's own link is stored, so database() already
// answers here. The vertices take handles in list order, then the SEQEND takes one.
void AcDb3dPolyline::addedToDatabase() {
    AcDbDatabase* db = database();
    for (AcDb3dPolylineVertex* vertex : m_vertices) vertex->setResidency(db, db->allocateHandle(), objectId());
    m_seqendHandle = db->allocateHandle();
}

Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    m_closed = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    m_closed = false;
    return Acad::eOk;
}

// The vertices and the SEQEND follow the polyline, owned by it and on its
// layer, in its colour.
void AcDb3dPolyline::dxfOutFields(cad::dxf::TagWriter& out) const {
    out.writeString(100, "AcDb3dPolyline");
    out.writeInt(66, 1);
    // The polyline's own point is a fixed origin; the real coordinates are in the vertices.
    out.writePoint(10, 0.0, 0.0, 0.0);
    // 8 marks a 3D polyline and 1 a closed one, so an open one writes 8 and a closed one 9.
    out.writeInt(70, 8 | (m_closed ? 1 : 0));
    // Asked of the polyline, because a vertex is owned by the polyline and not by the paper space
    // block, and would answer false.
    const bool paper = isInPaperSpace();
    for (const AcDb3dPolylineVertex* vertex : m_vertices) {
        cad::dxf::WriteEntityHeader(out, "VERTEX", vertex->handle(), handle(), layerNameUtf8(), color(), paper);
        vertex->dxfOutFields(out);
    }
    cad::dxf::WriteEntityHeader(out, "SEQEND", m_seqendHandle, handle(), layerNameUtf8(), color(), paper);
}
