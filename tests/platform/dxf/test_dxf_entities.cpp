// Tag-level golden tests: each entity type's DXF groups, common part included.
#include <cmath>
#include <string>
#include <vector>

#include "cad/dxf_tagwriter.h"
#include "db_fixture.h"
#include "tag_printing.h"

namespace {

using cad::dxf::Tag;
using Tags = std::vector<Tag>;

// A 64-bit handle has at most 16 hex digits, so 20 characters are enough. The second constructor
// argument marks the end of what FormatHandle wrote, so the buffer needs no terminating zero.
std::string Hex(uint64_t handle) {
    char text[20];
    return std::string(text, cad::dxf::FormatHandle(handle, text));
}

// Each test calls tagsOf before header, in a separate statement. An entity gets its handle when it
// joins the database, and header reads that handle and the model space's, so building the expected
// list first would compare against a handle not yet assigned.
class DxfEntityTest : public DbTest {
protected:
    // Places ENTITY in model space and answers its tags.
    Tags tagsOf(AcDbEntity* entity) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns Tags. A failed placement is recorded and the entity is written
        // all the same.
        EXPECT_EQ(place(entity), Acad::eOk);
        cad::dxf::TagListWriter out;
        cad::dxf::WriteEntity(out, *entity);
        return out.tags;
    }
    // The common part of an entity on layer 0 in ByLayer colour.
    Tags header(const char* type, const AcDbEntity* entity) const {
        // These five tags fill indices 0 to 4, so an entity's own groups start at index 5. The
        // tests that pick tags by number count from there. ByLayer colour adds no 62 group and
        // model space adds no 67 group.
        return {{0, type}, {5, Hex(entity->handle())}, {330, ms()}, {100, "AcDbEntity"}, {8, "0"}};
    }
    std::string ms() const { return Hex(db->modelSpaceId().handle()); }
};

// A is taken by value, so a chain such as header + groups + more extends a copy and leaves named
// operands like c.centre unchanged for later use.
Tags operator+(Tags a, const Tags& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(DxfEntityTest, Point) {
    auto* point = new AcDbPoint(AcGePoint3d(1.5, -2, 0.1));
    const Tags actual = tagsOf(point);
    // The extra parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the commas inside the braces. The whole lists are compared, so a missing, extra
    // or misplaced tag fails the test.
    EXPECT_EQ(actual, (header("POINT", point) + Tags{{100, "AcDbPoint"}, {10, "1.5"}, {20, "-2.0"}, {30, "0.1"}}));
}

TEST_F(DxfEntityTest, Line) {
    // The end point mixes a fraction, a whole number and a negative one, to show that whole values
    // still carry a decimal: 4 becomes "4.0" and -5 becomes "-5.0".
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3.25, 4, -5));
    const Tags actual = tagsOf(line);
    EXPECT_EQ(
        actual,
        (header("LINE", line) +
         Tags{{100, "AcDbLine"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {11, "3.25"}, {21, "4.0"}, {31, "-5.0"}}));
}

TEST_F(DxfEntityTest, FaceWritesFourCornersATriangleRepeatingItsThird) {
    auto* face = new AcDbFace();
    face->setVertexAt(0, {0, 0, 0});
    face->setVertexAt(1, {1, 0, 0});
    face->setVertexAt(2, {1, 1, 2});
    // A face has four corners, so a triangle is stored with its last two equal. Corner n uses
    // groups 10+n, 20+n and 30+n, so 13, 23 and 33 must repeat the values of 12, 22 and 32 rather
    // than be left out.
    face->setVertexAt(3, {1, 1, 2});
    const Tags actual = tagsOf(face);
    EXPECT_EQ(actual, (header("3DFACE", face) + Tags{{100, "AcDbFace"},
                                                     {10, "0.0"},
                                                     {20, "0.0"},
                                                     {30, "0.0"},
                                                     {11, "1.0"},
                                                     {21, "0.0"},
                                                     {31, "0.0"},
                                                     {12, "1.0"},
                                                     {22, "1.0"},
                                                     {32, "2.0"},
                                                     {13, "1.0"},
                                                     {23, "1.0"},
                                                     {33, "2.0"}}));
}

TEST_F(DxfEntityTest, MeshAsAutoCadWritesIt) {
    auto* mesh = new AcDbSubDMesh();
    AcGePoint3dArray vertices;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0.5)})
        vertices.append(p);
    AcArray<Adesk::Int32> faces;
    // The face list is flat: a corner count, then that many vertex indices. One triangle therefore
    // takes four entries, and group 93 below gives this length of 4, not the number of faces.
    for (const int i : {3, 0, 1, 2}) faces.append(i);
    // The last argument is the subdivision level, which comes out as group 91.
    ASSERT_EQ(mesh->setSubDMesh(vertices, faces, 0), Acad::eOk);
    const Tags actual = tagsOf(mesh);
    // Group 90 serves both for the face list entries and for the closing count of overridden
    // properties. Only its position tells the two apart, so the order of the tags matters as much
    // as their values.
    EXPECT_EQ(actual, (header("MESH", mesh) + Tags{{100, "AcDbSubDMesh"},
                                                   {71, "2"},  // version
                                                   {72, "0"},  // blend crease off
                                                   {91, "0"},  // subdivision level
                                                   {92, "3"},  // vertices
                                                   {10, "0.0"},
                                                   {20, "0.0"},
                                                   {30, "0.0"},
                                                   {10, "1.0"},
                                                   {20, "0.0"},
                                                   {30, "0.0"},
                                                   {10, "1.0"},
                                                   {20, "1.0"},
                                                   {30, "0.5"},
                                                   {93, "4"},  // face list size
                                                   {90, "3"},
                                                   {90, "0"},
                                                   {90, "1"},
                                                   {90, "2"},
                                                   {94, "0"},     // edges
                                                   {95, "0"},     // creases
                                                   {90, "0"}}));  // overridden properties
}

TEST_F(DxfEntityTest, PolylineIsFollowedByItsVerticesAndSeqend) {
    auto* polyline = new AcDb3dPolyline();
    std::vector<AcDb3dPolylineVertex*> vertices;
    for (const AcGePoint3d& p : {AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6)}) {
        auto* vertex = new AcDb3dPolylineVertex(p);
        polyline->appendVertex(vertex);
        // The vertex is closed once the polyline has it, but its pointer is kept: the expected
        // tags need its handle, which is read after tagsOf has placed the polyline.
        vertex->close();
        vertices.push_back(vertex);
    }
    // Closing sets bit 1 of the flags beside bit 8, which marks a 3D polyline, so group 70 is
    // expected to be 9.
    polyline->makeClosed();
    const Tags tags = tagsOf(polyline);
    // Vertices and the closing SEQEND name the polyline as their owner in group 330, not model
    // space. That is why header cannot be reused for them.
    const std::string owner = Hex(polyline->handle());
    // Builds one vertex's complete tags, common part included. Flag 32 marks a vertex of a 3D
    // polyline. The coordinates are passed as text, so number formatting is checked along with the
    // values.
    auto vertex = [&](const AcDb3dPolylineVertex* v, const char* x, const char* y, const char* z) {
        return Tags{{0, "VERTEX"},
                    {5, Hex(v->handle())},
                    {330, owner},
                    {100, "AcDbEntity"},
                    {8, "0"},
                    {100, "AcDbVertex"},
                    {100, "AcDb3dPolylineVertex"},
                    {10, x},
                    {20, y},
                    {30, z},
                    {70, "32"}};
    };
    // Group 66 announces that vertices follow, and the 10, 20, 30 point of the polyline itself is
    // zero because the real positions stand in the VERTEX records. The sequence must end with
    // SEQEND, which has a handle of its own.
    const Tags expected =
        header("POLYLINE", polyline) +
        Tags{{100, "AcDb3dPolyline"}, {66, "1"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {70, "9"}} +
        vertex(vertices[0], "1.0", "2.0", "3.0") + vertex(vertices[1], "4.0", "5.0", "6.0") +
        Tags{{0, "SEQEND"}, {5, Hex(polyline->seqendHandle())}, {330, owner}, {100, "AcDbEntity"}, {8, "0"}};
    EXPECT_EQ(tags, expected);
}

TEST_F(DxfEntityTest, OpenPolylineHasFlagEight) {
    auto* polyline = new AcDb3dPolyline();
    auto* vertex = new AcDb3dPolylineVertex(AcGePoint3d(1, 2, 3));
    polyline->appendVertex(vertex);
    vertex->close();
    const Tags tags = tagsOf(polyline);
    // Stops the test before tags[10] could read past the end of a short list.
    ASSERT_GT(tags.size(), 11u);
    // After the five common tags come 100, 66, 10, 20 and 30 at indices 5 to 9, which puts the
    // flags at index 10. Without makeClosed only the 3D bit, 8, is set.
    EXPECT_EQ(tags[10], (Tag{70, "8"}));
}

TEST_F(DxfEntityTest, CircleInTheWorldPlaneHasNoExtrusion) {
    auto* circle = new AcDbCircle();
    circle->setCenter({1, 2, 3});
    circle->setRadius(2.5);
    const Tags actual = tagsOf(circle);
    // The normal was left at its default, world Z. Object and world coordinates then agree, so the
    // centre is written as given and groups 210 to 230 are absent.
    EXPECT_EQ(actual, (header("CIRCLE", circle) +
                       Tags{{100, "AcDbCircle"}, {10, "1.0"}, {20, "2.0"}, {30, "3.0"}, {40, "2.5"}}));
}

TEST_F(DxfEntityTest, CircleCentreIsInItsObjectCoordinateSystem) {
    struct Case {
        AcGeVector3d normal;
        Tags centre;  // OCS of the arbitrary-axis rule
        Tags extrusion;
    };
    // Each expected centre is (1, 2, 3) dotted with Ax, Ay and the normal. For (0, 0, -1) that
    // gives -1, 2 and -3; for (1, 0, 0) it gives 2, 3 and 1.
    const Case cases[] = {
        // Ax = Y x -Z = -X, Ay = -Z x -X = Y.
        {{0, 0, -1}, {{10, "-1.0"}, {20, "2.0"}, {30, "-3.0"}}, {{210, "0.0"}, {220, "0.0"}, {230, "-1.0"}}},
        // Ax = Z x X = Y, Ay = X x Y = Z.
        {{1, 0, 0}, {{10, "2.0"}, {20, "3.0"}, {30, "1.0"}}, {{210, "1.0"}, {220, "0.0"}, {230, "0.0"}}},
    };
    for (const Case& c : cases) {
        auto* circle = new AcDbCircle();
        circle->setCenter({1, 2, 3});
        circle->setRadius(1);
        // The centre is given in world coordinates and setNormal must not move it; only its
        // written form changes with the normal.
        ASSERT_EQ(circle->setNormal(c.normal), Acad::eOk);
        const Tags actual = tagsOf(circle);
        EXPECT_EQ(actual,
                  (header("CIRCLE", circle) + Tags{{100, "AcDbCircle"}} + c.centre + Tags{{40, "1.0"}} + c.extrusion));
    }
}

TEST_F(DxfEntityTest, NormalWithXOfExactlyOneSixtyFourthUsesWorldZ) {
    // The arbitrary-axis rule crosses with world Y only when both |x| and |y| of the normal are
    // strictly below 1/64. An x of exactly 1/64 is thus the first value to use world Z. A double
    // holds 1/64 without rounding, and nz makes the vector unit length.
    const double nx = 1.0 / 64, nz = std::sqrt(1 - nx * nx);
    auto* circle = new AcDbCircle();
    circle->setCenter({1, 2, 3});
    circle->setRadius(1);
    ASSERT_EQ(circle->setNormal({nx, 0, nz}), Acad::eOk);
    const Tags tags = tagsOf(circle);
    // Five common tags, the subclass marker, three for the centre, the radius and three for the
    // extrusion make 13. The centre is then at indices 6 to 8 and the extrusion starts at 10.
    ASSERT_EQ(tags.size(), 13u);
    // Ax = Z x N = +Y, Ay = N x Ax = (-nz, 0, nx); world Y would give Ax = (nz, 0, -nx).
    EXPECT_EQ(tags[6], (Tag{10, "2.0"}));
    // The centre (1, 2, 3) dotted with Ay gives 3 * nx - nz, about -0.953, and dotted with the
    // normal gives nx + 3 * nz, about 3.015. The tolerance allows only for rounding in the last
    // digits.
    EXPECT_NEAR(std::stod(tags[7].value), 3 * nx - nz, 1e-15);
    EXPECT_NEAR(std::stod(tags[8].value), nx + 3 * nz, 1e-15);
    // Confirms that the boundary value reached the file unchanged; a normal whose x had shifted
    // slightly could take the other branch and test something else.
    EXPECT_EQ(tags[10], (Tag{210, "0.015625"}));
}

TEST_F(DxfEntityTest, ArcAnglesInDegreesReducedToOneTurn) {
    auto* arc = new AcDbArc();
    arc->setCenter({0, 0, 5});
    arc->setRadius(3);
    // 3π/2 is 270 degrees. The end angle of 3π is 540 degrees, which must lose one turn and be
    // written as 180. The end may therefore be smaller than the start.
    arc->setStartAngle(3 * M_PI / 2);
    arc->setEndAngle(3 * M_PI);  // set unreduced
    const Tags actual = tagsOf(arc);
    EXPECT_EQ(actual, (header("ARC", arc) + Tags{{100, "AcDbCircle"},
                                                 {10, "0.0"},
                                                 {20, "0.0"},
                                                 {30, "5.0"},
                                                 {40, "3.0"},
                                                 {100, "AcDbArc"},
                                                 {50, "270.0"},
                                                 {51, "180.0"}}));
    auto* negative = new AcDbArc();
    negative->setRadius(1);
    // A negative angle is brought up into the turn: -90 degrees becomes 270.
    negative->setStartAngle(-M_PI / 2);
    negative->setEndAngle(M_PI);
    const Tags tags = tagsOf(negative);
    // With the default normal no extrusion follows, so the two angles are the last tags of the
    // arc.
    EXPECT_EQ(Tags(tags.end() - 2, tags.end()), (Tags{{50, "270.0"}, {51, "180.0"}}));
}

TEST_F(DxfEntityTest, PlanarSplineWithNormalKnotsAndControlPoints) {
    auto* spline = new AcDbSpline();
    AcGePoint3dArray cps;
    for (const AcGePoint3d& p :
         {AcGePoint3d(0, 0, 1), AcGePoint3d(1, 2, 1), AcGePoint3d(3, 2, 1), AcGePoint3d(4, 0, 1)})
        cps.append(p);
    // A spline needs as many knots as control points plus degree plus one: here 4 + 3 + 1 = 8. The
    // weights are all 1 and the curve is passed as not rational, so no 41 groups are expected.
    AcGeDoubleArray knots, weights;
    for (const double k : {0, 0, 0, 0, 1, 1, 1, 1}) knots.append(k);
    for (int i = 0; i < 4; ++i) weights.append(1.0);
    ASSERT_EQ(spline->setNurbsData(3, false, false, false, cps, knots, weights), Acad::eOk);
    const Tags actual = tagsOf(spline);
    // All control points lie at z = 1, so the curve is planar: flag 8 is set and the normal (0, 0,
    // 1) precedes the flags. Groups 72, 73 and 74 count knots, control points and fit points, and
    // 42 and 43 show the tolerances written when none is passed.
    EXPECT_EQ(actual, (header("SPLINE", spline) +
                       Tags{{100, "AcDbSpline"}, {210, "0.0"}, {220, "0.0"}, {230, "1.0"},  {70, "8"},     {71, "3"},
                            {72, "8"},           {73, "4"},    {74, "0"},    {42, "1e-10"}, {43, "1e-10"}, {40, "0.0"},
                            {40, "0.0"},         {40, "0.0"},  {40, "0.0"},  {40, "1.0"},   {40, "1.0"},   {40, "1.0"},
                            {40, "1.0"},         {10, "0.0"},  {20, "0.0"},  {30, "1.0"},   {10, "1.0"},   {20, "2.0"},
                            {30, "1.0"},         {10, "3.0"},  {20, "2.0"},  {30, "1.0"},   {10, "4.0"},   {20, "0.0"},
                            {30, "1.0"}}));
}

TEST_F(DxfEntityTest, SplineFlagsAndWeights) {
    // A rational, closed, periodic curve out of its plane: flags 1 + 2 + 4,
    // no normal, one weight per control point.
    auto* spline = new AcDbSpline();
    // The first three points lie at z = 0 and the fourth at z = 1, so no single plane holds them
    // all.
    AcGePoint3dArray cps;
    for (const AcGePoint3d& p :
         {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 1)})
        cps.append(p);
    AcGeDoubleArray knots, weights;
    for (const double k : {-2, -1, 0, 1, 2, 3}) knots.append(k);
    for (const double w : {1.0, 0.5, 2.0, 1.0}) weights.append(w);
    // The last two arguments are the control point and knot tolerances. The 1e-7 appears in group
    // 42, while the 0.0 is written as 1e-10 in group 43.
    ASSERT_EQ(spline->setNurbsData(1, true, true, true, cps, knots, weights, 0.0, 1e-7), Acad::eOk);
    const Tags tags = tagsOf(spline);
    // Without a normal the eight tags from the subclass marker to group 43 fill indices 5 to 12.
    const Tags head(tags.begin() + 5, tags.begin() + 13);
    EXPECT_EQ(
        head,
        (Tags{
            {100, "AcDbSpline"}, {70, "7"}, {71, "1"}, {72, "6"}, {73, "4"}, {74, "0"}, {42, "1e-07"}, {43, "1e-10"}}));
    // The six knots (4 points + degree 1 + 1) take indices 13 to 18, so the four weights follow at
    // 19 to 22. Weights of 1.0 are written too once the curve is rational.
    const Tags weightTags(tags.begin() + 19, tags.begin() + 23);
    EXPECT_EQ(weightTags, (Tags{{41, "1.0"}, {41, "0.5"}, {41, "2.0"}, {41, "1.0"}}));
    // The four control points come last, with three tags each.
    EXPECT_EQ(tags.size(), 23u + 12u);
}

TEST_F(DxfEntityTest, CollinearSplineIsLinearAndPlanar) {
    auto* spline = new AcDbSpline();
    AcGePoint3dArray cps;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(3, 0, 0)}) cps.append(p);
    AcGeDoubleArray knots, weights;
    for (const double k : {0.0, 0.0, 0.5, 1.0, 1.0}) knots.append(k);
    ASSERT_EQ(spline->setNurbsData(1, false, false, false, cps, knots, weights), Acad::eOk);
    const Tags tags = tagsOf(spline);
    // The flags are 8 for planar plus 16 for linear. Points on one line fix no single plane, yet a
    // normal is still written, and for this line along X it is expected to be world Z.
    EXPECT_EQ(Tags(tags.begin() + 6, tags.begin() + 10), (Tags{{210, "0.0"}, {220, "0.0"}, {230, "1.0"}, {70, "24"}}));
}

TEST_F(DxfEntityTest, ColourLayerAndPaperSpaceInTheCommonPart) {
    // The non-ASCII letter checks the encoding: ä is U+00E4 and must appear in group 8 as the two
    // UTF-8 bytes C3 A4.
    const AcDbObjectId layer = addLayer(L"Scan ä");
    // Writes an entity that is already placed. tagsOf would place it a second time. A point's own
    // groups are the marker and three coordinates, hence the four tags dropped.
    auto common = [&](AcDbEntity* e) {
        cad::dxf::TagListWriter out;
        cad::dxf::WriteEntity(out, *e);
        return Tags(out.tags.begin(), out.tags.end() - 4);  // without the point's own groups
    };
    auto* red = new AcDbPoint();
    AcCmColor color;
    color.setColorIndex(1);
    red->setColor(color);
    red->setLayer(layer);
    ASSERT_EQ(place(red), Acad::eOk);
    EXPECT_EQ(
        common(red),
        (Tags{
            {0, "POINT"}, {5, Hex(red->handle())}, {330, ms()}, {100, "AcDbEntity"}, {8, "Scan \xC3\xA4"}, {62, "1"}}));

    auto* rgb = new AcDbPoint();
    color.setRGB(0x12, 0x34, 0x56);
    rgb->setColor(color);
    ASSERT_EQ(place(rgb), Acad::eOk);
    const Tags rgbTags = common(rgb);
    // A true colour is written twice: as an index in group 62, then as one number in group 420.
    // 0x123456 is 18 * 65536 + 52 * 256 + 86 = 1193046.
    EXPECT_EQ(Tags(rgbTags.end() - 2, rgbTags.end()),
              (Tags{{62, std::to_string(color.colorIndex())}, {420, "1193046"}}));

    auto* byBlock = new AcDbPoint();
    // Index 0 means ByBlock and must be written, unlike ByLayer, which is left out. Setting the
    // index on the reused colour also has to drop the RGB value, or group 420 would be last
    // instead of 62.
    color.setColorIndex(0);
    byBlock->setColor(color);
    ASSERT_EQ(place(byBlock), Acad::eOk);
    EXPECT_EQ(common(byBlock).back(), (Tag{62, "0"}));

    // The point is appended by hand because place puts entities in model space. In paper space the
    // owner handle changes and group 67 appears ahead of the layer.
    AcDbBlockTableRecord* paper = nullptr;
    ASSERT_EQ(acdbOpenObject(paper, db->paperSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* onPaper = new AcDbPoint();
    ASSERT_EQ(paper->appendAcDbEntity(onPaper), Acad::eOk);
    onPaper->close();
    paper->close();
    EXPECT_EQ(common(onPaper), (Tags{{0, "POINT"},
                                     {5, Hex(onPaper->handle())},
                                     {330, Hex(db->paperSpaceId().handle())},
                                     {100, "AcDbEntity"},
                                     {67, "1"},
                                     {8, "0"}}));
}

}  // namespace
