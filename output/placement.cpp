/*
 * Gives a new entity its layer and colour and then appends it to a block. Layers are looked up by
 * name and created on first use. Every step answers a status, and the first failure ends the
 * sequence. Tables and records opened here are closed again before returning, whereas a block
 * passed in by the caller stays open.
 */
#include "placement.h"

#include "cad/db.h"

Acad::ErrorStatus PlaceEntity(AcDbEntity* entity, const CString& layerName, const AcCmColor& color,
                              AcDbBlockTableRecord* owner) {
    Acad::ErrorStatus es = SetEntityLayer(entity, layerName);
    // An early return leaves the entity outside the drawing; it is still the caller's to close.
    if (es != Acad::eOk) return es;
    es = entity->setColor(color, true);
    if (es != Acad::eOk) return es;
    AcDbObjectId id;
    return AppendEntity(entity, id, owner);
}

Acad::ErrorStatus SetEntityLayer(AcDbEntity* entity, const CString& layerName) {
    if (layerName.Compare(L"") == 0) return Acad::eOk;
    AcDbObjectId layerId;
    Acad::ErrorStatus es = GetLayerId(layerName, layerId);
    if (es != Acad::eOk) return es;
    // The first flag carries the layer on to subentities, and the second refuses a hidden layer.
    return entity->setLayer(layerId, true, false);
}

Acad::ErrorStatus GetLayerId(const CString& name, AcDbObjectId& id) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLayerTable* table = nullptr;
    Acad::ErrorStatus es = db->getSymbolTable(table, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    // The last argument leaves erased layers out of the lookup.
    es = table->getAt(name, id, false);
    // The table must be closed before the second open below, because an object already open for
    // write can't be opened again.
    table->close();
    if (es == Acad::eOk) return Acad::eOk;

    es = db->getSymbolTable(table, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    auto* record = new AcDbLayerTableRecord();
    record->setName(name);
    // The id is filled in by the table when it accepts the record, so it is meaningful only with
    // an eOk status.
    es = table->add(id, record);
    // A record the table refused is in no database, so closing frees it.
    record->close();
    table->close();
    return es;
}

Acad::ErrorStatus AppendEntity(AcDbEntity* entity, AcDbObjectId& id, AcDbBlockTableRecord* owner) {
    if (owner) return owner->appendAcDbEntity(id, entity);

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* blocks = nullptr;
    Acad::ErrorStatus es = db->getSymbolTable(blocks, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    AcDbBlockTableRecord* modelSpace = nullptr;
    es = blocks->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForWrite, false);
    // The block table is needed only to reach model space. Closing it before the status test
    // covers the failure path too.
    blocks->close();
    if (es != Acad::eOk) return es;
    es = modelSpace->appendAcDbEntity(id, entity);
    modelSpace->close();
    return es;
}
