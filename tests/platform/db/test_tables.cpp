// Layer and block tables: what a new drawing holds, lookups, adding records.
#include <string>
#include <vector>

#include "cad/cstring.h"
#include "db_fixture.h"

namespace {

using Events = std::vector<std::string>;

// Exercises the layer and block tables through their public calls: lookup by name in any case,
// adding and renaming records, and the status for each refusal. A record is created by the caller,
// named, added to a table open for write and then closed; after a successful add the table owns
// it. tryAddLayer runs that whole sequence and returns the status of the add, so tests can try
// many names in a row with nothing left open. Some tests switch on a host fault, which stays on
// until switched off again.
class TableTest : public DbTest {
protected:
    // Adds a new layer record named NAME to the layer table opened for MODE;
    // a refused record is freed.
    Acad::ErrorStatus tryAddLayer(const std::wstring& name, AcDb::OpenMode mode = AcDb::kForWrite) {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db->getLayerTable(table, mode), Acad::eOk);
        auto* record = new AcDbLayerTableRecord();
        // The status of setName is not looked at here; callers judge a name by what add returns.
        record->setName(name.c_str());
        const Acad::ErrorStatus es = table->add(record);
        // Closed whether or not add took it: an accepted record stays in the table.
        record->close();
        table->close();
        return es;
    }
};

TEST_F(TableTest, NewDrawingHasLayerZeroAndBothSpacesFoundInAnyCase) {
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(db->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(layers->getAt(L"0", id), Acad::eOk);
    EXPECT_EQ(id, db->layerZero());
    EXPECT_EQ(layers->records().size(), 1u);
    layers->close();

    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(db->getBlockTable(blocks, AcDb::kForRead), Acad::eOk);
    // Three spellings of one name must lead to the same id, while the shorter *Model below matches
    // nothing: lookup compares whole names, not prefixes.
    for (const wchar_t* name : {L"*Model_Space", L"*MODEL_SPACE", L"*model_space"}) {
        EXPECT_EQ(blocks->getAt(name, id), Acad::eOk) << name;
        EXPECT_EQ(id, db->modelSpaceId());
    }
    EXPECT_EQ(blocks->getAt(L"*PAPER_SPACE", id), Acad::eOk);
    EXPECT_EQ(id, db->paperSpaceId());
    EXPECT_NE(db->paperSpaceId(), db->modelSpaceId());
    EXPECT_EQ(blocks->getAt(L"*Model", id), Acad::eKeyNotFound);
    EXPECT_TRUE(blocks->has(L"*model_SPACE"));
    EXPECT_FALSE(blocks->has(L"Scan"));
    blocks->close();
}

TEST_F(TableTest, AddedLayerIsFoundAndRecorded) {
    cadtest::StartRecording();
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbLayerTableRecord();
    ASSERT_EQ(record->setName(L"Scan Data"), Acad::eOk);
    AcDbObjectId id;
    ASSERT_EQ(table->add(id, record), Acad::eOk);
    EXPECT_EQ(id, record->objectId());
    EXPECT_EQ(record->ownerId(), table->objectId());
    EXPECT_TRUE(record->isWriteEnabled());  // still open for the caller
    record->close();
    AcDbObjectId found;
    EXPECT_EQ(table->getAt(L"SCAN DATA", found), Acad::eOk);
    EXPECT_EQ(found, id);
    table->close();
    // Naming the record and looking it up by id leave no event; the list holds opens, closes, the
    // creation and the add.
    EXPECT_EQ(cadtest::Events(),
              (Events{"open AcDbLayerTable write", "new AcDbLayerTableRecord", "add AcDbLayerTableRecord Scan Data",
                      "close AcDbLayerTableRecord", "close AcDbLayerTable"}));
}

TEST_F(TableTest, AddRefusesNamesTheHostDoesNotAllow) {
    const std::vector<std::wstring> refused = {
        L"",
        L"a<b",
        L"a>b",
        L"a/b",
        L"a\\b",
        L"a\"b",
        L"a:b",
        L"a;b",
        L"a?b",
        L"a*b",
        L"a|b",
        L"a,b",
        L"a=b",
        L"a`b",
        L"line\nbreak",
        L"tab\there",
        std::wstring(256, L'x'),
    };
    for (const std::wstring& name : refused) EXPECT_EQ(tryAddLayer(name), Acad::eInvalidInput) << cad::ToUtf8(name);
    // 255 characters is the longest name accepted; the 256 characters at the end of the refused
    // list are one too many.
    EXPECT_EQ(tryAddLayer(std::wstring(255, L'x')), Acad::eOk);
    EXPECT_EQ(tryAddLayer(L"Ébauche – 3D"), Acad::eOk);
    AcDbLayerTable* table = nullptr;
    db->getLayerTable(table, AcDb::kForRead);
    // Layer 0, the 255-character name and the accented one make three, so none of the 17 refused
    // names left a record behind.
    EXPECT_EQ(table->records().size(), 3u);
    table->close();
}

TEST_F(TableTest, AddRefusesADuplicateInAnyCase) {
    ASSERT_EQ(tryAddLayer(L"Scan"), Acad::eOk);
    EXPECT_EQ(tryAddLayer(L"SCAN"), Acad::eDuplicateRecordName);
    // Layer 0 exists from the start, so its name is taken in every new drawing.
    EXPECT_EQ(tryAddLayer(L"0"), Acad::eDuplicateRecordName);
}

TEST_F(TableTest, AddNeedsTheTableOpenForWriteAndARecordOfItsKind) {
    EXPECT_EQ(tryAddLayer(L"Scan", AcDb::kForRead), Acad::eNotOpenForWrite);

    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord();
    block->setName(L"Scan");
    // The name is valid and free in this table; the block record is refused for its kind. Closing
    // it on the next line frees it.
    EXPECT_EQ(table->add(block), Acad::eInvalidInput);
    block->close();
    EXPECT_EQ(table->add(nullptr), Acad::eNullObjectPointer);
    // The same record twice.
    auto* record = new AcDbLayerTableRecord();
    record->setName(L"Twice");
    ASSERT_EQ(table->add(record), Acad::eOk);
    // Its name is taken by now as well, yet the status is eAlreadyInDb: membership is tested
    // before the name.
    EXPECT_EQ(table->add(record), Acad::eAlreadyInDb);
    record->close();
    table->close();
}

TEST_F(TableTest, LayerAddRefusedFaultRefusesEveryAdd) {
    cadtest::SetFault(cadtest::Fault::LayerAddRefused, true);
    EXPECT_EQ(tryAddLayer(L"Scan"), Acad::eInvalidInput);
    // The same name goes through once the fault is off, so the earlier refusal came from the fault
    // and left no record that would now count as a duplicate.
    cadtest::SetFault(cadtest::Fault::LayerAddRefused, false);
    EXPECT_EQ(tryAddLayer(L"Scan"), Acad::eOk);
}

TEST_F(TableTest, GetAtOpensTheRecordInTheModeAsked) {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    // The table was opened before this, so the expected events contain its close but not its open.
    cadtest::StartRecording();
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
    EXPECT_TRUE(space->isWriteEnabled());
    AcDbBlockTableRecord* again = nullptr;
    // The record is still open for write, so a reader is refused and the pointer stays null. The
    // refused open is not recorded, nor is the lookup of a missing name below.
    EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, again, AcDb::kForRead), Acad::eWasOpenForWrite);
    EXPECT_EQ(again, nullptr);
    space->close();
    ASSERT_EQ(table->getAt(ACDB_PAPER_SPACE, again, AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(again->isWriteEnabled());
    again->close();
    AcDbBlockTableRecord* missing = nullptr;
    EXPECT_EQ(table->getAt(L"Nothing", missing, AcDb::kForRead), Acad::eKeyNotFound);
    table->close();
    EXPECT_EQ(cadtest::Events(),
              (Events{"open AcDbBlockTableRecord write", "close AcDbBlockTableRecord", "open AcDbBlockTableRecord read",
                      "close AcDbBlockTableRecord", "close AcDbBlockTable"}));
}

TEST_F(TableTest, RenamingARecordInATableKeepsLookupsRight) {
    const AcDbObjectId scan = addLayer(L"Scan");
    addLayer(L"Other");
    AcDbLayerTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, scan, AcDb::kForWrite), Acad::eOk);
    // The clash is with the layer Other, compared without regard to case. A failed rename leaves
    // the old name in place, as the name check below shows.
    EXPECT_EQ(record->setName(L"other"), Acad::eDuplicateRecordName);
    EXPECT_EQ(record->setName(L"bad:name"), Acad::eInvalidInput);
    EXPECT_EQ(record->name(), L"Scan");
    // The name matches the record's own entry, which must not count as a duplicate.
    EXPECT_EQ(record->setName(L"SCAN"), Acad::eOk);  // a change of case only
    EXPECT_EQ(record->setName(L"Surface"), Acad::eOk);
    EXPECT_EQ(record->nameUtf8(), "Surface");
    record->close();
    // The pointer outlives the close because the table owns the record, but changing it needs
    // write access.
    EXPECT_EQ(record->setName(L"Closed"), Acad::eNotOpenForWrite);

    AcDbLayerTable* table = nullptr;
    db->getLayerTable(table, AcDb::kForRead);
    AcDbObjectId id;
    EXPECT_EQ(table->getAt(L"surface", id), Acad::eOk);
    EXPECT_EQ(id, scan);
    // A rename has to drop the old key as well as add the new one, or this lookup would still find
    // the layer.
    EXPECT_EQ(table->getAt(L"Scan", id), Acad::eKeyNotFound);
    table->close();
}

TEST_F(TableTest, EntityLayerAndColour) {
    const AcDbObjectId scan = addLayer(L"Scan");
    auto* point = new AcDbPoint();
    EXPECT_EQ(point->setLayer(AcDbObjectId()), Acad::eNullObjectId);
    // The id is valid but belongs to a block record, so it cannot serve as a layer.
    EXPECT_EQ(point->setLayer(db->modelSpaceId()), Acad::eInvalidLayer);
    ASSERT_EQ(point->setLayer(scan), Acad::eOk);
    EXPECT_EQ(point->layer(), L"Scan");
    EXPECT_EQ(point->layerNameUtf8(), "Scan");

    AcCmColor red;
    red.setColorIndex(1);
    cadtest::SetFault(cadtest::Fault::ColorRefused, true);
    cadtest::StartRecording();
    EXPECT_EQ(point->setColor(red), Acad::eInvalidColor);
    // A refused colour leaves the entity as it was, still by layer, and records no event.
    EXPECT_TRUE(point->color().isByLayer());
    EXPECT_TRUE(cadtest::EventsStartingWith("setColor").empty());
    cadtest::SetFault(cadtest::Fault::ColorRefused, false);
    EXPECT_EQ(point->setColor(red), Acad::eOk);
    EXPECT_EQ(point->color(), red);
    // Two calls were made but one event is expected, for the colour that was accepted.
    EXPECT_EQ(cadtest::EventsStartingWith("setColor"), (Events{"setColor AcDbPoint 1"}));

    ASSERT_EQ(place(point), Acad::eOk);
    EXPECT_EQ(point->layerId(), scan);  // a layer that was set is kept at append
}

}  // namespace
