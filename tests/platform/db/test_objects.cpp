// Object lifetime: new, append, open and close, and what the host records.
#include <string>
#include <vector>

#include "db_fixture.h"

namespace {

using Events = std::vector<std::string>;

// Follows entities from creation through append, open and close, checking the status each call
// returns and the events the host records. The DbTest fixture supplies the database, model space
// and the place helper, which leaves the entity appended and closed, so tests can open it by id
// straight afterwards. Raw pointers stay usable after close because the drawing owns appended
// objects; an object that was never appended is freed by its close and must not be touched again.
// Recording has to be started before the calls whose events a test compares.
class ObjectTest : public DbTest {};

TEST_F(ObjectTest, NewEntityIsWritableAndInNoDatabase) {
    auto* point = new AcDbPoint(AcGePoint3d(1, 2, 3));
    EXPECT_TRUE(point->isNewObject());
    EXPECT_TRUE(point->isWriteEnabled());
    EXPECT_TRUE(point->objectId().isNull());
    EXPECT_EQ(point->handle(), 0u);
    EXPECT_EQ(point->layer(), L"0");
    EXPECT_EQ(point->close(), Acad::eOk);  // freed: the sanitizer build sees a leak otherwise
}

TEST_F(ObjectTest, ClosingANeverAppendedObjectFreesItAndRecordsIt) {
    cadtest::StartRecording();
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    line->close();
    auto* layer = new AcDbLayerTableRecord();
    layer->close();
    // The free event follows the close event because closing is what frees an object that has no
    // database.
    EXPECT_EQ(cadtest::Events(), (Events{"new AcDbLine", "close AcDbLine", "free AcDbLine", "new AcDbLayerTableRecord",
                                         "close AcDbLayerTableRecord", "free AcDbLayerTableRecord"}));
}

TEST_F(ObjectTest, AppendMakesTheEntityResidentWithAHandleAndModelSpaceAsOwner) {
    AcDbBlockTableRecord* space = openModelSpace();
    auto* first = new AcDbPoint(AcGePoint3d(1, 1, 1));
    auto* second = new AcDbPoint(AcGePoint3d(2, 2, 2));
    AcDbObjectId id1, id2;
    ASSERT_EQ(space->appendAcDbEntity(id1, first), Acad::eOk);
    ASSERT_EQ(space->appendAcDbEntity(id2, second), Acad::eOk);

    EXPECT_EQ(id1, first->objectId());
    EXPECT_EQ(first->database(), db.get());
    EXPECT_EQ(first->ownerId(), db->modelSpaceId());
    EXPECT_EQ(first->layerId(), db->layerZero());
    EXPECT_NE(first->handle(), 0u);
    EXPECT_NE(first->handle(), second->handle());
    // The seed must lie past each handle given out, so if the second point has handle 42 the seed
    // is at least 43. A lower seed could give the same handle twice.
    EXPECT_GE(db->handleSeed(), second->handle() + 1);
    EXPECT_EQ(id2.handle(), second->handle());
    EXPECT_EQ(id2.database(), db.get());

    // Still open for the caller; the drawing keeps it after close.
    EXPECT_TRUE(first->isWriteEnabled());
    EXPECT_EQ(first->close(), Acad::eOk);
    EXPECT_FALSE(first->isWriteEnabled());
    // The first close ended the caller's write access, so a second has nothing to end and is
    // refused. The pointer is still good, since the drawing owns the point.
    EXPECT_EQ(first->close(), Acad::eInvalidOpenState);
    second->close();
    ASSERT_EQ(space->entities().size(), 2u);
    EXPECT_EQ(space->entities()[0], first);
    EXPECT_EQ(space->entities()[1], second);
    space->close();
}

TEST_F(ObjectTest, OneWriterOrManyReaders) {
    auto* point = new AcDbPoint();
    ASSERT_EQ(place(point), Acad::eOk);
    const AcDbObjectId id = point->objectId();

    AcDbObject* reader1 = nullptr;
    AcDbObject* reader2 = nullptr;
    AcDbObject* writer = nullptr;
    ASSERT_EQ(acdbOpenObject(reader1, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(reader2, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(point->openCount(), 2);
    EXPECT_EQ(acdbOpenObject(writer, id, AcDb::kForWrite), Acad::eWasOpenForRead);
    // A refused open must leave the caller's pointer null, so it cannot be mistaken for an opened
    // object.
    EXPECT_EQ(writer, nullptr);
    // A reader may not change it.
    EXPECT_EQ(point->setPosition({1, 2, 3}), Acad::eNotOpenForWrite);
    // Both readers have to close before a writer gets in; with one left the open below would still
    // return eWasOpenForRead.
    reader1->close();
    reader2->close();

    ASSERT_EQ(acdbOpenObject(writer, id, AcDb::kForWrite), Acad::eOk);
    AcDbObject* other = nullptr;
    EXPECT_EQ(acdbOpenObject(other, id, AcDb::kForWrite), Acad::eWasOpenForWrite);
    EXPECT_EQ(acdbOpenObject(other, id, AcDb::kForRead), Acad::eWasOpenForWrite);
    EXPECT_EQ(point->setPosition({1, 2, 3}), Acad::eOk);
    writer->close();
    // Reading works through the kept pointer after close, while the change on the next line is
    // refused without write access.
    EXPECT_EQ(point->position().z, 3);
    EXPECT_EQ(point->setPosition({0, 0, 0}), Acad::eNotOpenForWrite);
}

TEST_F(ObjectTest, ReadersBeyondTheLimitAreRefusedAndTheCountStaysRight) {
    auto* point = new AcDbPoint(AcGePoint3d(4, 5, 6));
    ASSERT_EQ(place(point), Acad::eOk);
    const AcDbObjectId id = point->objectId();
    const uint64_t handle = point->handle();
    int readers = 0;
    AcDbObject* reader = nullptr;
    Acad::ErrorStatus es = Acad::eOk;
    while (readers < 100000 && (es = acdbOpenObject(reader, id, AcDb::kForRead)) == Acad::eOk) ++readers;
    // The loop stops at the first refusal or at 100000 readers. Had the cap ended it, the status
    // would still be eOk and this check would fail.
    EXPECT_EQ(es, Acad::eAtMaxReaders);
    EXPECT_GE(readers, 256);
    // Only successful opens raised the local counter, so equality shows that the refused one added
    // nothing to the object's count.
    EXPECT_EQ(point->openCount(), readers);
    // The count shares its word with the handle and the flags: neither moved.
    EXPECT_EQ(point->handle(), handle);
    EXPECT_FALSE(point->isErased());
    EXPECT_EQ(point->ownerId(), db->modelSpaceId());
    // One close for each successful open brings the count to zero. The extra close after the loop
    // must then fail; if the refused open had been counted, it would succeed.
    for (int i = 0; i < readers; ++i) ASSERT_EQ(point->close(), Acad::eOk);
    EXPECT_EQ(point->close(), Acad::eInvalidOpenState);
    AcDbObject* writer = nullptr;
    ASSERT_EQ(acdbOpenObject(writer, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_TRUE(point->isWriteEnabled());
    writer->close();
    EXPECT_EQ(point->position().y, 5);
}

TEST_F(ObjectTest, OpenByIdChecksTheIdAndTheType) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenObject(object, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);

    auto* line = new AcDbLine();
    ASSERT_EQ(place(line), Acad::eOk);
    AcDbPoint* asPoint = nullptr;
    // The id is valid but names a line, so the typed open fails and leaves the point pointer null.
    EXPECT_EQ(acdbOpenObject(asPoint, line->objectId(), AcDb::kForWrite), Acad::eNotApplicable);
    EXPECT_EQ(asPoint, nullptr);
    // The failed typed open left nothing open.
    AcDbLine* asLine = nullptr;
    ASSERT_EQ(acdbOpenObject(asLine, line->objectId(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(asLine, line);
    asLine->close();
}

TEST_F(ObjectTest, AppendRefusals) {
    AcDbBlockTableRecord* space = openModelSpace();
    EXPECT_EQ(space->appendAcDbEntity(nullptr), Acad::eNullEntityPointer);

    auto* point = new AcDbPoint();
    ASSERT_EQ(space->appendAcDbEntity(point), Acad::eOk);
    // Refused although the point is still open for write: what counts is that it already has a
    // database.
    EXPECT_EQ(space->appendAcDbEntity(point), Acad::eAlreadyInDb);
    point->close();

    // A vertex lives only inside a polyline.
    auto* vertex = new AcDb3dPolylineVertex(AcGePoint3d(1, 2, 3));
    EXPECT_EQ(space->appendAcDbEntity(vertex), Acad::eInvalidInput);
    // The refused vertex still belongs to the caller, and closing it frees it. The same holds for
    // the two refused points further down.
    vertex->close();
    space->close();

    // Model space opened for read takes nothing.
    AcDbBlockTableRecord* reader = openModelSpace(AcDb::kForRead);
    auto* other = new AcDbPoint();
    EXPECT_EQ(reader->appendAcDbEntity(other), Acad::eNotOpenForWrite);
    EXPECT_TRUE(other->isNewObject());
    other->close();
    reader->close();

    // A layer of another drawing does not come along.
    AcDbDatabase foreign;
    auto* misplaced = new AcDbPoint();
    // The point has no database yet, so a layer from any drawing is accepted here. The mismatch
    // shows when the append compares it with the drawing that receives the point.
    ASSERT_EQ(misplaced->setLayer(foreign.layerZero()), Acad::eOk);
    AcDbBlockTableRecord* writer = openModelSpace();
    EXPECT_EQ(writer->appendAcDbEntity(misplaced), Acad::eInvalidLayer);
    writer->close();
    misplaced->close();
    AcDbBlockTableRecord* check = openModelSpace(AcDb::kForRead);
    // The one entity is the first point; none of the refused appends left anything in the list.
    EXPECT_EQ(check->entities().size(), 1u);
    check->close();
}

TEST_F(ObjectTest, PlacementRecordsEveryHostCallInOrder) {
    // The layer is added before recording starts, so its own events stay out of the expected list.
    const AcDbObjectId layer = addLayer(L"Scan");
    cadtest::StartRecording();
    auto* point = new AcDbPoint(AcGePoint3d(1, 2, 3));
    point->setLayer(layer);
    AcCmColor color;
    color.setColorIndex(3);
    point->setColor(color);
    AcDbBlockTable* table = nullptr;
    db->getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    space->appendAcDbEntity(point);
    space->close();
    point->close();
    // The record is opened through the table before the table closes, and the list keeps that
    // order. The setters are recorded while the point is still in no database.
    EXPECT_EQ(cadtest::Events(),
              (Events{"new AcDbPoint", "setLayer AcDbPoint Scan", "setColor AcDbPoint 3", "open AcDbBlockTable read",
                      "open AcDbBlockTableRecord write", "close AcDbBlockTable", "append AcDbPoint *Model_Space",
                      "close AcDbBlockTableRecord", "close AcDbPoint"}));
}

TEST_F(ObjectTest, NothingIsRecordedWhileRecordingIsOff) {
    auto* point = new AcDbPoint();
    ASSERT_EQ(place(point), Acad::eOk);
    EXPECT_TRUE(cadtest::Events().empty());
}

TEST_F(ObjectTest, ANewDatabaseRecordsNothingEvenWhileRecording) {
    cadtest::StartRecording();
    { AcDbDatabase other; }
    EXPECT_TRUE(cadtest::Events().empty());
}

// A drawing of a scan's size spans many of the storage's slabs, each made
// ready ahead while the one before is filled; every object keeps its data, and
// a drawing made after the first is gone uses the storage again.
TEST_F(ObjectTest, MillionsOfEntitiesKeepTheirDataAcrossDrawings) {
    constexpr int kCount = 1500000;
    for (int drawing = 0; drawing < 2; ++drawing) {
        AcDbBlockTableRecord* space = openModelSpace();
        for (int i = 0; i < kCount; ++i) {
            auto* point = new AcDbPoint(AcGePoint3d(i, drawing, -i));
            ASSERT_EQ(space->appendAcDbEntity(point), Acad::eOk);
            point->close();
        }
        // Mismatches are counted and checked once, so a broken run gives one failure rather than
        // up to 1500000 messages.
        int wrong = 0;
        const AcDbEntityList& entities = space->entities();
        ASSERT_EQ(entities.size(), static_cast<std::size_t>(kCount));
        for (int i = 0; i < kCount; ++i) {
            // An unchecked cast is enough because this test puts nothing but points in the space,
            // and the fixture's drawing starts without entities.
            const AcGePoint3d p = static_cast<AcDbPoint*>(entities[i])->position();
            if (p.x != i || p.y != drawing || p.z != -i) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "drawing " << drawing;
        // The space belongs to the drawing replaced on the next line, so it must be closed while
        // that drawing still exists.
        space->close();
        db = std::make_unique<AcDbDatabase>();
        // Deleting the old working database clears the host's pointer, as the last test shows, so
        // the new drawing has to be set explicitly.
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
}

TEST_F(ObjectTest, DeletingTheWorkingDatabaseClearsIt) {
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), db.get());
    db.reset();
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
}

}  // namespace
