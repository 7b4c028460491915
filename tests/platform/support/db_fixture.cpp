/*
 * Gives each test a new database installed as the working one, with helpers that open a table, use
 * it and close it again; only openModelSpace hands back something still open.
 */
#include "db_fixture.h"

void DbTest::SetUp() {
    cadtest::StopRecording();
    cadtest::ClearEvents();
    cadtest::ClearFaults();
    db = std::make_unique<AcDbDatabase>();
    // The services get a bare pointer; db stays the owner.
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
}

void DbTest::TearDown() {
    cadtest::StopRecording();
    cadtest::ClearEvents();
    cadtest::ClearFaults();
    db.reset();
}

AcDbBlockTableRecord* DbTest::openModelSpace(AcDb::OpenMode mode) {
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, space, mode), Acad::eOk);
    table->close();
    return space;
}

Acad::ErrorStatus DbTest::place(AcDbEntity* entity) {
    AcDbBlockTableRecord* space = openModelSpace();
    const Acad::ErrorStatus es = space->appendAcDbEntity(entity);
    // The status is held back so that both objects are closed even when the append failed.
    space->close();
    entity->close();
    return es;
}

AcDbObjectId DbTest::addLayer(const wchar_t* name) {
    AcDbLayerTable* table = nullptr;
    EXPECT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbLayerTableRecord();
    record->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, record), Acad::eOk);
    record->close();
    table->close();
    return id;
}
