// The document around the entities: sections, tables, handles and owners.
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cad/dxf_tagwriter.h"
#include "db_fixture.h"
#include "tag_printing.h"

namespace {

using cad::dxf::Tag;

// FormatHandle returns the length it wrote, so the text needs no closing zero. A 64-bit handle has
// at most 16 hexadecimal digits, which fit in the 20 characters.
std::string Hex(uint64_t handle) {
    char text[20];
    return std::string(text, cad::dxf::FormatHandle(handle, text));
}

// The tags of one object: from its (0, type) tag to the next.
struct Object {
    std::string section;
    std::string type;
    std::vector<Tag> tags;
    // Gives the first tag with this code, and an empty string if there is none. Where a code is
    // repeated, as 330 is in a layout, the caller has to go through the tags itself.
    std::string value(int code) const {
        for (const Tag& t : tags)
            if (t.code == code) return t.value;
        return std::string();
    }
};

class DxfDocumentTest : public DbTest {
protected:
    // Writes the drawing afresh on each call, and objects() calls it too. Tests that combine
    // results from several calls therefore count on an unchanged drawing getting the same handles
    // each time.
    std::vector<Tag> write() {
        cad::dxf::TagListWriter out;
        std::string error;
        EXPECT_TRUE(cad::dxf::WriteDrawing(out, *db, error)) << error;
        return out.tags;
    }

    // Cuts the flat list of tags at each group code 0. Closing marks such as ENDSEC, ENDTAB and
    // EOF become objects as well, so callers have to skip those they do not want.
    std::vector<Object> objects() {
        std::vector<Object> list;
        std::string section;
        const std::vector<Tag> tags = write();
        for (size_t i = 0; i < tags.size(); ++i) {
            const Tag& t = tags[i];
            // The section tag and the name after it are taken together. They set the section for
            // what follows and do not become an object themselves.
            if (t.code == 0 && t.value == "SECTION") {
                section = tags.at(i + 1).value;
                ++i;
                continue;
            }
            if (t.code == 0) {
                list.push_back({section, t.value, {}});
                continue;
            }
            // Tags that come before the first object are dropped. The header variables are among
            // them, which is why HeaderVariable reads the flat list instead.
            if (!list.empty()) list.back().tags.push_back(t);
        }
        return list;
    }

    std::vector<std::string> entityTypes() {
        std::vector<std::string> types;
        for (const Object& o : objects())
            if (o.section == "ENTITIES" && o.type != "ENDSEC") types.push_back(o.type);
        return types;
    }
};

// The tags of header variable NAME: those after (9, NAME) up to the next variable.
std::vector<Tag> HeaderVariable(const std::vector<Tag>& tags, const std::string& name) {
    std::vector<Tag> value;
    size_t i = 0;
    while (i < tags.size() && !(tags[i] == Tag{9, name})) ++i;
    // The first step passes the name tag itself. If the name is absent, i is already at the end,
    // the loop does not run and the result is empty. Code 0 ends the last variable, where no
    // further code 9 follows.
    for (++i; i < tags.size() && tags[i].code != 9 && tags[i].code != 0; ++i) value.push_back(tags[i]);
    return value;
}

TEST_F(DxfDocumentTest, TheExtentsBoundModelSpaceAndNothingElse) {
    // Paper space and other blocks hold points far away: they do not count.
    AcDbBlockTableRecord* paper = nullptr;
    ASSERT_EQ(acdbOpenObject(paper, db->paperSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* far = new AcDbPoint(AcGePoint3d(-1e9, 1e9, 7));
    ASSERT_EQ(paper->appendAcDbEntity(far), Acad::eOk);
    far->close();
    paper->close();
    // The extents of model space in the header and in its layout, and those
    // of paper space in its own layout.
    auto extents = [&](const std::string& layout) {
        // The header values are the same whichever layout is asked for; the name only selects the
        // corners returned as the second half of the pair.
        const std::vector<Tag> tags = write();
        std::vector<Tag> found = HeaderVariable(tags, "$EXTMIN");
        for (const Tag& t : HeaderVariable(tags, "$EXTMAX")) found.push_back(t);
        std::vector<Tag> inLayout;
        for (const Object& o : objects()) {
            if (o.type != "LAYOUT") continue;
            std::string name;
            bool ofLayout = false;
            std::vector<Tag> corners;
            for (const Tag& t : o.tags) {
                // A layout object has other tags, including group 1 values, before this marker, so
                // the name and the corners are taken only after it.
                if (t == Tag{100, "AcDbLayout"}) ofLayout = true;
                if (ofLayout && t.code == 1) name = t.value;
                // Lets through just 14, 24, 34 and 15, 25, 35: the last digit picks the minimum or
                // maximum corner, and the tens digit picks the axis.
                if (ofLayout && t.code % 10 >= 4 && t.code % 10 <= 5 && t.code >= 14 && t.code <= 35)
                    corners.push_back(t);
            }
            if (name == layout) inLayout = corners;
        }
        return std::pair{found, inLayout};
    };
    // In the order of the header: minimum x, y, z, then maximum x, y, z.
    auto Header = [](std::vector<const char*> values) {
        std::vector<Tag> tags;
        // The codes run 10, 20, 30 and then start again, because both header variables use the
        // same three. Index 4, the maximum y, gets 20.
        for (size_t i = 0; i < values.size(); ++i) tags.push_back({10 + 10 * int(i % 3), values[i]});
        return tags;
    };
    auto Layout = [](std::vector<const char*> values) {
        // A layout writes 14, 24, 34, then 15, 25, 35.
        std::vector<Tag> tags;
        // Dividing by three picks the corner and the remainder picks the axis: index 4, the
        // maximum y, gets 14 + 1 + 10 = 25.
        for (size_t i = 0; i < values.size(); ++i) tags.push_back({14 + int(i / 3) + 10 * int(i % 3), values[i]});
        return tags;
    };
    // As AutoCAD writes a drawing with nothing in it.
    const std::vector<const char*> none = {"1e+20", "1e+20", "1e+20", "-1e+20", "-1e+20", "-1e+20"};
    // Model space is still empty here, although paper space has a point, so the minimum stays
    // above the maximum.
    EXPECT_EQ(extents("Model").first, Header(none));
    EXPECT_EQ(extents("Model").second, Layout(none));
    // A single point is both the minimum and the maximum corner.
    EXPECT_EQ(extents("Layout1").second, Layout({"-1e+09", "1e+09", "7.0", "-1e+09", "1e+09", "7.0"}));

    // A point and a line at georeferenced coordinates, every digit kept; a
    // null spline holds nothing to bound.
    ASSERT_EQ(place(new AcDbPoint(AcGePoint3d(512345.678, 5401234.567, 300.125))), Acad::eOk);
    ASSERT_EQ(place(new AcDbLine(AcGePoint3d(512346.001, 5401234.5, 299.75), AcGePoint3d(512345.9, 5401234.55, 300))),
              Acad::eOk);
    ASSERT_EQ(place(new AcDbSpline()), Acad::eOk);
    // The corners mix both entities: the point gives the smallest x and the largest y and z, and
    // the start of the line gives the smallest y and z and the largest x.
    const std::vector<const char*> both = {"512345.678", "5401234.5", "299.75", "512346.001", "5401234.567", "300.125"};
    EXPECT_EQ(extents("Model").first, Header(both));
    EXPECT_EQ(extents("Model").second, Layout(both));
}

TEST_F(DxfDocumentTest, TheInsertionUnitsAreTheDrawings) {
    // A new drawing starts without units, which is written as 0 rather than left out.
    EXPECT_EQ(HeaderVariable(write(), "$INSUNITS"), (std::vector<Tag>{{70, "0"}}));
    for (const AcDb::UnitsValue units : {AcDb::kUnitsInches, AcDb::kUnitsMillimeters, AcDb::kUnitsCentimeters,
                                         AcDb::kUnitsMeters, AcDb::kUnitsParsecs, AcDb::kUnitsUSSurveyFeet}) {
        ASSERT_EQ(db->setInsunits(units), Acad::eOk);
        EXPECT_EQ(HeaderVariable(write(), "$INSUNITS"), (std::vector<Tag>{{70, std::to_string(int(units))}}));
    }
    EXPECT_EQ(db->setInsunits(static_cast<AcDb::UnitsValue>(25)), Acad::eInvalidInput);
    EXPECT_EQ(db->setInsunits(static_cast<AcDb::UnitsValue>(-1)), Acad::eInvalidInput);
    // The two refused calls must leave the last accepted unit in place.
    EXPECT_EQ(db->insunits(), AcDb::kUnitsUSSurveyFeet);
}

TEST_F(DxfDocumentTest, SectionsComeInOrderAndTheFileEndsWithEof) {
    const std::vector<Tag> tags = write();
    std::vector<std::string> sections;
    // The bound stops one short of the end, because the name of a section is read from the tag
    // after it.
    for (size_t i = 0; i + 1 < tags.size(); ++i)
        if (tags[i] == Tag{0, "SECTION"}) sections.push_back(tags[i + 1].value);
    EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
    EXPECT_EQ(tags.back(), (Tag{0, "EOF"}));
    // Tags 0 and 1 open the HEADER section, so the version must be the very first variable.
    EXPECT_EQ(tags[2], (Tag{9, "$ACADVER"}));
    EXPECT_EQ(tags[3], (Tag{1, "AC1024"}));
}

TEST_F(DxfDocumentTest, HandlesAreUniqueBelowTheSeedAndEveryReferenceResolves) {
    // A drawing with a bit of everything that carries handles.
    addLayer(L"Scan");
    auto* polyline = new AcDb3dPolyline();
    auto* vertex = new AcDb3dPolylineVertex(AcGePoint3d(1, 1, 1));
    polyline->appendVertex(vertex);
    vertex->close();
    ASSERT_EQ(place(polyline), Acad::eOk);
    ASSERT_EQ(place(new AcDbPoint(AcGePoint3d(2, 2, 2))), Acad::eOk);

    std::set<std::string> handles;
    std::string seed;
    const std::vector<Tag> tags = write();
    for (size_t i = 0; i < tags.size(); ++i) {
        if (tags[i] == Tag{9, "$HANDSEED"}) seed = tags[i + 1].value;
    }
    for (const Object& o : objects()) {
        // These carry no handle of their own: closing marks, the end of the file, and what belongs
        // to the HEADER and CLASSES sections.
        if (o.section == "HEADER" || o.section == "CLASSES" || o.type == "ENDSEC" || o.type == "ENDTAB" ||
            o.type == "EOF")
            continue;
        // A dimension style has its handle under group 105, while the other objects use 5.
        const std::string h = o.type == "DIMSTYLE" ? o.value(105) : o.value(5);
        ASSERT_FALSE(h.empty()) << o.type << " without a handle";
        EXPECT_TRUE(handles.insert(h).second) << "handle " << h << " used twice";
        // Handles are compared as numbers, since as text "9" would sort after "10".
        EXPECT_LT(std::stoull(h, nullptr, 16), std::stoull(seed, nullptr, 16)) << o.type;
    }
    EXPECT_EQ(std::stoull(seed, nullptr, 16), db->handleSeed());
    // A second pass is needed because a reference may point to an object that comes later in the
    // file, so the set of handles must be complete first. A value of "0" means that nothing is
    // referred to.
    for (const Object& o : objects())
        for (const Tag& t : o.tags)
            if (t.code == 330 || t.code == 340 || t.code == 350 || t.code == 331 || t.code == 390) {
                EXPECT_TRUE(t.value == "0" || handles.count(t.value))
                    << o.type << " group " << t.code << " points to missing " << t.value;
            }
}

TEST_F(DxfDocumentTest, TablesHoldTheDrawingsLayersAndBlockRecords) {
    addLayer(L"Scan");
    std::vector<std::string> layers, blockRecords, linetypes;
    for (const Object& o : objects()) {
        if (o.type == "LAYER") layers.push_back(o.value(2));
        if (o.type == "BLOCK_RECORD") blockRecords.push_back(o.value(2));
        if (o.type == "LTYPE") linetypes.push_back(o.value(2));
    }
    // The order counts as well as the names: layer 0 comes first and the added layer after it.
    EXPECT_EQ(layers, (std::vector<std::string>{"0", "Scan"}));
    EXPECT_EQ(blockRecords, (std::vector<std::string>{"*Model_Space", "*Paper_Space"}));
    EXPECT_EQ(linetypes, (std::vector<std::string>{"ByBlock", "ByLayer", "Continuous"}));
}

TEST_F(DxfDocumentTest, EntitiesInDrawingOrderWithoutThoseHoldingNothing) {
    ASSERT_EQ(place(new AcDbLine()), Acad::eOk);
    ASSERT_EQ(place(new AcDbSpline()), Acad::eOk);      // null
    ASSERT_EQ(place(new AcDbSubDMesh()), Acad::eOk);    // no faces
    ASSERT_EQ(place(new AcDb3dPolyline()), Acad::eOk);  // no vertices
    ASSERT_EQ(place(new AcDbCircle()), Acad::eOk);      // no radius
    auto* face = new AcDbFace();
    // A face with all its corners at their defaults is still written, as are the default line and
    // point. Only entities with no content at all are left out, and the rest keep the order in
    // which they were placed.
    ASSERT_EQ(place(face), Acad::eOk);
    ASSERT_EQ(place(new AcDbPoint()), Acad::eOk);
    EXPECT_EQ(entityTypes(), (std::vector<std::string>{"LINE", "3DFACE", "POINT"}));
}

TEST_F(DxfDocumentTest, MeshClassCountsTheMeshes) {
    for (int i = 0; i < 2; ++i) {
        auto* mesh = new AcDbSubDMesh();
        AcGePoint3dArray v;
        for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0)}) v.append(p);
        AcArray<Adesk::Int32> f;
        // One triangle: the count 3, then the vertices 0, 1 and 2.
        for (const int k : {3, 0, 1, 2}) f.append(k);
        mesh->setSubDMesh(v, f, 0);
        ASSERT_EQ(place(mesh), Acad::eOk);
    }
    for (const Object& o : objects())
        if (o.type == "CLASS" && o.value(1) == "MESH") {
            EXPECT_EQ(o.value(2), "AcDbSubDMesh");
            // Group 91 must hold the number of meshes placed above, so a fixed number in the
            // writer would not do.
            EXPECT_EQ(o.value(91), "2");
            EXPECT_EQ(o.value(281), "1");
            // Leaving at the first match means that the failure after the loop is reached only
            // when the class is missing.
            return;
        }
    ADD_FAILURE() << "no MESH class";
}

TEST_F(DxfDocumentTest, LayoutsLinkTheSpaces) {
    // The link is stored at both ends, so both directions are collected by name and each is then
    // checked against the handle of the other end.
    std::map<std::string, std::string> layoutOfRecord, recordOfLayout;
    std::map<std::string, std::string> layoutHandle;
    for (const Object& o : objects()) {
        if (o.type == "BLOCK_RECORD") layoutOfRecord[o.value(2)] = o.value(340);
        if (o.type == "LAYOUT") {
            // The block record link is the last 330 (the first is the owner).
            std::string record;
            for (const Tag& t : o.tags)
                if (t.code == 330) record = t.value;
            std::string name;
            bool inLayout = false;
            for (const Tag& t : o.tags) {
                if (t == Tag{100, "AcDbLayout"}) inLayout = true;
                if (inLayout && t.code == 1) name = t.value;
            }
            recordOfLayout[name] = record;
            layoutHandle[name] = o.value(5);
        }
    }
    // A layout that was not found gives an empty string from the map, which cannot equal a handle,
    // so a missing layout fails here too.
    EXPECT_EQ(recordOfLayout["Model"], Hex(db->modelSpaceId().handle()));
    EXPECT_EQ(recordOfLayout["Layout1"], Hex(db->paperSpaceId().handle()));
    EXPECT_EQ(layoutOfRecord["*Model_Space"], layoutHandle["Model"]);
    EXPECT_EQ(layoutOfRecord["*Paper_Space"], layoutHandle["Layout1"]);
}

TEST_F(DxfDocumentTest, EntitiesOfOtherBlocksAreWrittenInsideTheirBlock) {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord();
    block->setName(L"Marker");
    ASSERT_EQ(table->add(block), Acad::eOk);
    table->close();
    auto* point = new AcDbPoint(AcGePoint3d(7, 8, 9));
    // The record is still open from its creation, so the entity can be added to it after the table
    // has been closed.
    ASSERT_EQ(block->appendAcDbEntity(point), Acad::eOk);
    point->close();
    block->close();

    std::vector<std::string> blocks;
    for (const Object& o : objects()) {
        if (o.section != "BLOCKS") continue;
        // Only BLOCK has its name attached, so the list below shows which block the point falls
        // into as well as the order.
        blocks.push_back(o.type == "BLOCK" ? o.type + " " + o.value(2) : o.type);
        if (o.type == "POINT") {
            // The owner of the point must be the record of the block, not model space.
            EXPECT_EQ(o.value(330), Hex(block->handle()));
        }
    }
    EXPECT_EQ(blocks, (std::vector<std::string>{"BLOCK *Model_Space", "ENDBLK", "BLOCK *Paper_Space", "ENDBLK",
                                                "BLOCK Marker", "POINT", "ENDBLK", "ENDSEC"}));
    // An entity inside a block must not be written a second time among the entities of model
    // space.
    EXPECT_TRUE(entityTypes().empty());
}

TEST_F(DxfDocumentTest, AValueThatIsNotFiniteStopsTheDrawingWithItsEntityNamed) {
    // The infinity sits in the middle coordinate, between two ordinary zeros.
    auto* bad = new AcDbPoint(AcGePoint3d(0, std::numeric_limits<double>::infinity(), 0));
    ASSERT_EQ(place(bad), Acad::eOk);
    cad::dxf::TagListWriter out;
    std::string error;
    EXPECT_FALSE(cad::dxf::WriteDrawing(out, *db, error));
    // Only the part that names the entity by its handle and class is looked for, so the rest of
    // the message can change freely.
    EXPECT_NE(error.find("entity " + Hex(bad->handle()) + " (AcDbPoint)"), std::string::npos) << error;
}

}  // namespace
