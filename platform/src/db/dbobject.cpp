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

AcDbDatabase* AcDbObject::database() const {
    const AcDbObject* object = this;
    while (!(object->m_link & kDatabaseTag)) {
        if (object->m_link == 0) return nullptr;
        object = reinterpret_cast<const AcDbObject*>(object->m_link);
    }
    return reinterpret_cast<AcDbDatabase*>(object->m_link & ~kDatabaseTag);
}

Acad::ErrorStatus AcDbObject::checkWriteEnabled() const {
    return (!openForWrite() && database()) ? Acad::eNotOpenForWrite : Acad::eOk;
}

Acad::ErrorStatus AcDbObject::openAs(AcDb::OpenMode mode, bool openErased) {
    if (isErased() && !openErased) return Acad::eWasErased;
    if (openForWrite()) return Acad::eWasOpenForWrite;
    const int count = openCount();
    if (mode == AcDb::kForWrite) {
        if (count > 0) return Acad::eWasOpenForRead;
        setOpenState(1, true);
    } else {
        if (static_cast<uint64_t>(count + 1) > (kCountMask >> kCountShift)) return Acad::eAtMaxReaders;
        setOpenState(count + 1, false);
    }
    if (cad::db::Recording()) cad::db::Note("open", className(), mode == AcDb::kForWrite ? "write" : "read");
    return Acad::eOk;
}

void AcDbObject::setResidency(AcDbDatabase* db, uint64_t handle, AcDbObjectId owner) {
    // Every owner is in the database its objects go to, so an owned object
    // keeps only its owner.
    m_link = owner.isNull() ? reinterpret_cast<std::uintptr_t>(db) | kDatabaseTag
                            : reinterpret_cast<std::uintptr_t>(owner.object());
    m_state = (m_state & ~kHandleMask) | (handle & kHandleMask);
    addedToDatabase();
}

Acad::ErrorStatus AcDbObject::close() {
    if (!database()) {
        if (ownerId().isNull()) {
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
        if (openCount() == 0) return Acad::eInvalidOpenState;
        setOpenState(0, false);
        if (cad::db::Recording()) cad::db::Note("close", className());
        return Acad::eOk;
    }
    const int count = openCount();
    if (count == 0) return Acad::eInvalidOpenState;
    setOpenState(openForWrite() ? 0 : count - 1, false);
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
