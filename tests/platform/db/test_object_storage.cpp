// The drawing's objects live side by side in the host's own storage: objects
// of every size keep their data while others come and go, freed storage is
// used again, and a drawing can be filled and dropped again and again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "cad/db.h"
#include "cad/dbents.h"

namespace {

// Checks that entities of different sizes keep their own data when created, appended, closed and
// freed in turn, and that whole drawings can be filled and dropped repeatedly. OpenModelSpace goes
// from the block table to the model space record and hands it back open for write, so the caller
// has to close it. An appended entity belongs to the drawing: the tests close it through the raw
// pointer, then find it again in the space's entity list, which keeps append order.
AcDbBlockTableRecord* OpenModelSpace(AcDbDatabase& db) {
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    return space;
}

TEST(ObjectStorageTest, ObjectsOfEverySizeKeepTheirData) {
    auto db = std::make_unique<AcDbDatabase>();
    AcDbBlockTableRecord* space = OpenModelSpace(*db);
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        auto* point = new AcDbPoint(AcGePoint3d(i, 0, 0));
        space->appendAcDbEntity(point);
        point->close();
        auto* face = new AcDbFace();
        for (Adesk::UInt16 k = 0; k < 4; ++k) face->setVertexAt(k, AcGePoint3d(i, k, 0));
        space->appendAcDbEntity(face);
        face->close();
        // Never appended: freed at close, its storage free for the next one.
        auto* line = new AcDbLine(AcGePoint3d(i, 1, 1), AcGePoint3d(i, 2, 2));
        line->close();
        auto* polyline = new AcDb3dPolyline();
        for (int v = 0; v < 3; ++v) {
            auto* vertex = new AcDb3dPolylineVertex(AcGePoint3d(i, v, 0));
            polyline->appendVertex(vertex);
            // Closes the vertex alone; the polyline is still open and goes on taking vertices
            // until it is appended and closed below.
            vertex->close();
        }
        space->appendAcDbEntity(polyline);
        polyline->close();
    }
    const auto& entities = space->entities();
    ASSERT_EQ(entities.size(), size_t(3 * count));
    // Holds the address of each object visited, so a failed insert means two live objects start at
    // the same place.
    std::set<const void*> seen;
    for (int i = 0; i < count; ++i) {
        // Each pass appended a point, a face and a polyline, so pass 2 sits at entries 6, 7 and 8.
        // The line was never appended and takes no entry.
        const auto* point = dynamic_cast<const AcDbPoint*>(entities[3 * i]);
        const auto* face = dynamic_cast<const AcDbFace*>(entities[3 * i + 1]);
        const auto* polyline = dynamic_cast<const AcDb3dPolyline*>(entities[3 * i + 2]);
        ASSERT_TRUE(point && face && polyline) << i;
        EXPECT_EQ(point->position(), AcGePoint3d(i, 0, 0));
        AcGePoint3d corner;
        face->getVertexAt(3, corner);
        EXPECT_EQ(corner, AcGePoint3d(i, 3, 0));
        ASSERT_EQ(polyline->vertices().size(), 3u);
        EXPECT_EQ(polyline->vertices()[2]->position(), AcGePoint3d(i, 2, 0));
        for (const void* object :
             {static_cast<const void*>(point), static_cast<const void*>(face), static_cast<const void*>(polyline)}) {
            // Storage has to start on a 16-byte boundary whatever the object's size.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 16, 0u);
            EXPECT_TRUE(seen.insert(object).second) << "two objects share storage";
        }
    }
    space->close();
}

TEST(ObjectStorageTest, ADrawingCanBeFilledAndDroppedAgain) {
    for (int round = 0; round < 3; ++round) {
        // The drawing dies at the end of each round and takes its 300000 points with it.
        auto db = std::make_unique<AcDbDatabase>();
        AcDbBlockTableRecord* space = OpenModelSpace(*db);
        for (int i = 0; i < 300000; ++i) {
            auto* point = new AcDbPoint(AcGePoint3d(round, i, 0));
            space->appendAcDbEntity(point);
            point->close();
        }
        const auto* last = dynamic_cast<const AcDbPoint*>(space->entities().back());
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->position(), AcGePoint3d(round, 299999, 0));
        space->close();
    }
}

}  // namespace
