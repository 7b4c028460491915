// Block table records: the owners of entities, in drawing order.
#include "cad/db.h"
#include "console/stage_clock.h"
#include "db/db_events.h"

AcDbBlockTableRecord::AcDbBlockTableRecord() { cad::db::Note("new", "AcDbBlockTableRecord"); }

// The record owns its entities: once appended, an entity must not be deleted elsewhere.
AcDbBlockTableRecord::~AcDbBlockTableRecord() {
    for (AcDbEntity* entity : m_entities) delete entity;
}

// Needs the database to be set already. The begin handle is drawn before the end handle, so
// swapping the lines would change the numbers they get.
void AcDbBlockTableRecord::addedToDatabase() {
    m_beginHandle = database()->allocateHandle();
    m_endHandle = database()->allocateHandle();
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
    AcDbObjectId id;
    return appendAcDbEntity(id, entity);
}

// On an error the entity is not appended, id is left unset and the caller still owns the entity.
// Once it succeeds, this record does.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
    if (!entity) return Acad::eNullEntityPointer;
    if (entity->database() || !entity->ownerId().isNull()) return Acad::eAlreadyInDb;
    if (!entity->isStandalone()) return Acad::eInvalidInput;
    AcDbDatabase* db = database();
    if (!db) return Acad::eNotInDatabase;
    if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
    const AcDbObjectId layer = entity->layerId();
    // An entity without a layer takes the current one; a layer of another database is refused, as
    // its id would mean nothing here.
    if (layer.isNull())
        entity->setDefaultLayer(db->clayer());
    else if (layer.database() != db)
        return Acad::eInvalidLayer;

    entity->setResidency(db, db->allocateHandle(), objectId());
    m_entities.push_back(entity);
    // Read after setResidency, which ties the entity to its database and handle.
    id = entity->objectId();
    cad::stages::EntityAppended();
    if (cad::db::Recording()) cad::db::Note("append", entity->className(), nameUtf8());
    return Acad::eOk;
}
