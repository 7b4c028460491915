/*
 * Checks how PlaceEntity puts an entity into a drawing, mostly through the host's event log: which
 * objects it opens and closes, and whether layer, colour and append are reached. The steps run in
 * that order and a refusal ends them, so a failed placement leaves the entity out of the drawing.
 * The entity stays open whatever the result, and the caller must close it; model space is read
 * only after that.
 */
#include "placement.h"

#include "host_fixture.h"
#include "point_output.h"

namespace {

class PlacementTest : public HostTest {};

// Searching backwards from position 0 can only match at the start of the string, so this is a
// prefix test and not a search inside the event.
bool Contains(const std::vector<std::string>& events, const std::string& prefix) {
    for (const auto& e : events)
        if (e.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST_F(PlacementTest, EmptyLayerNameOpensOnlyTheBlockTableAndModelSpace) {
    auto* point = new AcDbPoint(AcGePoint3d(1, 2, 3));
    // Drops the events recorded so far, so the exact lists below hold only what the placement did.
    cadtest::ClearEvents();
    EXPECT_EQ(PlaceEntity(point, CString(), AcCmColor(), nullptr), Acad::eOk);
    auto opens = cadtest::EventsStartingWith("open ");
    // The comparison covers order and number. A lookup in the layer table would appear as a
    // further open and fail it.
    EXPECT_EQ(opens, (std::vector<std::string>{"open AcDbBlockTable read", "open AcDbBlockTableRecord write"}));
    EXPECT_FALSE(Contains(cadtest::Events(), "setLayer"));
    EXPECT_TRUE(Contains(cadtest::Events(), "setColor AcDbPoint"));
    EXPECT_TRUE(Contains(cadtest::Events(), "append AcDbPoint *Model_Space"));
    // Nothing the placement opened is still open; the entity is.
    EXPECT_EQ(cadtest::EventsStartingWith("close ").size(), 2u);
    point->close();
    ASSERT_EQ(ModelSpaceOf<AcDbPoint>().size(), 1u);
    EXPECT_EQ(ModelSpaceOf<AcDbPoint>()[0]->layer(), L"0");
}

TEST_F(PlacementTest, MissingLayerIsAddedOnceAndReused) {
    // The first round has to create the layer and the second has to find it, so the log may show
    // only one added record for two points.
    for (int i = 0; i < 2; ++i) {
        auto* point = new AcDbPoint(AcGePoint3d(i, 0, 0));
        EXPECT_EQ(PlaceEntity(point, CString(L"Scan"), AcCmColor(), nullptr), Acad::eOk);
        point->close();
    }
    EXPECT_EQ(cadtest::EventsStartingWith("add AcDbLayerTableRecord"),
              std::vector<std::string>{"add AcDbLayerTableRecord Scan"});
    auto points = ModelSpaceOf<AcDbPoint>();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->layer(), L"Scan");
    EXPECT_EQ(points[1]->layerId(), points[0]->layerId());
}

TEST_F(PlacementTest, ExistingLayerAddsNoRecord) {
    // Layer 0 is present in the drawing from the start, so naming it must not add anything.
    auto* point = new AcDbPoint(AcGePoint3d(0, 0, 0));
    EXPECT_EQ(PlaceEntity(point, CString(L"0"), AcCmColor(), nullptr), Acad::eOk);
    point->close();
    EXPECT_TRUE(cadtest::EventsStartingWith("add ").empty());
    EXPECT_EQ(ModelSpaceOf<AcDbPoint>()[0]->layer(), L"0");
}

TEST_F(PlacementTest, LayerTheHostRefusesStopsBeforeColourAndAppend) {
    auto* point = new AcDbPoint(AcGePoint3d(0, 0, 0));
    // The host refuses the vertical bar in a layer name, which makes the layer step fail.
    EXPECT_NE(PlaceEntity(point, CString(L"bad|name"), AcCmColor(), nullptr), Acad::eOk);
    EXPECT_FALSE(Contains(cadtest::Events(), "setColor"));
    EXPECT_FALSE(Contains(cadtest::Events(), "append"));
    // The refused entity belongs to no database, so closing it also frees it, as the next check
    // shows.
    point->close();
    EXPECT_TRUE(Contains(cadtest::Events(), "free AcDbPoint"));
    EXPECT_TRUE(ModelSpace().empty());
}

TEST_F(PlacementTest, RefusedColourLeavesTheEntityOutAndItsRoutineStillClosesIt) {
    cadtest::SetFault(cadtest::Fault::ColorRefused, true);
    // The result is 1 although the placement failed, so a caller of CreatePoint cannot tell from
    // it whether a point was written.
    EXPECT_EQ(CreatePoint(ON_3dPoint(1, 1, 1), CString(), AcCmColor()), 1);
    EXPECT_FALSE(Contains(cadtest::Events(), "append"));
    EXPECT_TRUE(Contains(cadtest::Events(), "free AcDbPoint"));
    EXPECT_TRUE(ModelSpace().empty());
}

TEST_F(PlacementTest, GivenOwnerIsUsedAndLeftOpen) {
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->getSymbolTable(blocks, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* paperSpace = nullptr;
    ASSERT_EQ(blocks->getAt(ACDB_PAPER_SPACE, paperSpace, AcDb::kForWrite), Acad::eOk);
    // The table can be closed at once; the paper space record was opened separately and stays open
    // for writing.
    blocks->close();
    // Clears the opens made by this setup, since the test goes on to demand that the placement
    // makes none.
    cadtest::ClearEvents();

    auto* point = new AcDbPoint(AcGePoint3d(0, 0, 0));
    EXPECT_EQ(PlaceEntity(point, CString(), AcCmColor(), paperSpace), Acad::eOk);
    point->close();
    EXPECT_TRUE(cadtest::EventsStartingWith("open ").empty());
    EXPECT_TRUE(Contains(cadtest::Events(), "append AcDbPoint *Paper_Space"));
    // An owner passed in is not closed by PlaceEntity. The caller may place further entities in it
    // and has to close it afterwards.
    EXPECT_TRUE(paperSpace->isWriteEnabled());
    EXPECT_EQ(paperSpace->entities().size(), 1u);
    paperSpace->close();
    EXPECT_TRUE(ModelSpace().empty());
}

}  // namespace
