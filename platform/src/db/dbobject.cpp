// Objects of the drawing database: identity, residency and the open/close
// bookkeeping (one writer or any number of readers).
#include "cad/db.h"
#include "db/db_events.h"
#include "db/object_heap.h"

const AcDbObjectId AcDbObjectId::kNull;

uint64_t AcDbObjectId::handle() const { return m_object ? m_object->handle() : 0; }

AcDbDatabase* AcDbObjectId::database() const { return m_object ? m_object->database() : nullptr; }

AcDbObject::~AcDbObject() = default;

void* AcDbObject::operator new(std::size_t size) { return cad::objectheap::Allocate(size); }

void AcDbObject::operator delete(void* object, std::size_t size) noexcept { cad::objectheap::Free(object, size); }

Acad::ErrorStatus AcDbObject::checkWriteEnabled() const {
    return (m_database && !m_openForWrite) ? Acad::eNotOpenForWrite : Acad::eOk;
}

Acad::ErrorStatus AcDbObject::openAs(AcDb::OpenMode mode, bool openErased) {
    if (m_erased && !openErased) return Acad::eWasErased;
    if (m_openForWrite) return Acad::eWasOpenForWrite;
    if (mode == AcDb::kForWrite) {
        if (m_openCount > 0) return Acad::eWasOpenForRead;
        m_openForWrite = true;
        m_openCount = 1;
    } else {
        ++m_openCount;
    }
    if (cad::db::Recording()) cad::db::Note("open", className(), mode == AcDb::kForWrite ? "write" : "read");
    return Acad::eOk;
}

void AcDbObject::setResidency(AcDbDatabase* db, uint64_t handle, AcDbObjectId owner) {
    m_database = db;
    m_handle = handle;
    m_owner = owner;
    addedToDatabase();
}

Acad::ErrorStatus AcDbObject::close() {
    if (!m_database) {
        if (m_owner.isNull()) {
            // Never added to anything: nobody else will ever free it.
            if (cad::db::Recording()) {
                cad::db::Note("close", className());
                cad::db::Note("free", className());
            }
            delete this;
            return Acad::eOk;
        }
        // Owned by an object that is not in a database yet (a new polyline's
        // vertex): only the caller's access ends.
        if (m_openCount == 0) return Acad::eInvalidOpenState;
        m_openCount = 0;
        m_openForWrite = false;
        if (cad::db::Recording()) cad::db::Note("close", className());
        return Acad::eOk;
    }
    if (m_openCount == 0) return Acad::eInvalidOpenState;
    if (m_openForWrite) {
        m_openForWrite = false;
        m_openCount = 0;
    } else {
        --m_openCount;
    }
    if (cad::db::Recording()) cad::db::Note("close", className());
    return Acad::eOk;
}

Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
    object = nullptr;
    if (id.isNull()) return Acad::eNullObjectId;
    AcDbObject* target = id.object();
    if (!target->database()) return Acad::eNotInDatabase;
    const Acad::ErrorStatus es = target->openAs(mode, openErased);
    if (es == Acad::eOk) object = target;
    return es;
}
