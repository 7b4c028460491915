/*
 * Calls the polyline and line writers and compares the entities they leave in model space with the
 * input, coordinate by coordinate. Poly builds the inputs from three shared points. The first test
 * clears the host before each table row, while the second lets lines and polylines pile up and
 * reads them back by entity type.
 */
#include "line_output.h"

#include "host_fixture.h"

namespace {

class LineOutputTest : public HostTest {};

const ON_3dPoint A(0, 0, 0), B(1, 0, 0), C(1, 1, 2);

ON_Polyline Poly(std::initializer_list<ON_3dPoint> points) {
    ON_Polyline p;
    for (const auto& q : points) p.Append(q);
    return p;
}

TEST_F(LineOutputTest, PolylineVerticesAndClosedFlag) {
    struct Case {
        const char* name;
        ON_Polyline input;
        std::vector<ON_3dPoint> vertices;
        bool closed;
    };
    // Differs from A by a billionth in z. Its row expects four vertices and an open polyline, so
    // closing has to rest on exact equality; a tolerance would fail here.
    const ON_3dPoint nearA(0, 0, 1e-9);
    const Case cases[] = {
        {"two points", Poly({A, B}), {A, B}, false},
        {"A B A is open", Poly({A, B, A}), {A, B, A}, false},
        {"A B C A is closed", Poly({A, B, C, A}), {A, B, C}, true},
        {"all at one place", Poly({A, A, A, A}), {A, A, A, A}, false},
        {"last nearly first", Poly({A, B, C, nearA}), {A, B, C, nearA}, false},
        {"one point", Poly({C}), {C}, false},
        {"no points", Poly({}), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, polylines of earlier rows would still be in model space and the size
        // check of 1 would fail from the second row on.
        cadtest::ResetHost();
        ON_Polyline before = c.input;
        // Returns 1 for the rows with one point and no points too, and each still yields one
        // polyline.
        EXPECT_EQ(CreatePolyline(c.input, CString(), AcCmColor()), 1);
        auto polylines = ModelSpaceOf<AcDb3dPolyline>();
        ASSERT_EQ(polylines.size(), 1u);
        const auto& vertices = polylines[0]->vertices();
        ASSERT_EQ(vertices.size(), c.vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i)
            EXPECT_EQ(vertices[i]->position(), AcGePoint3d(c.vertices[i].x, c.vertices[i].y, c.vertices[i].z));
        EXPECT_EQ(polylines[0]->isClosed(), c.closed);
        ASSERT_EQ(c.input.Count(), before.Count());
        for (int i = 0; i < before.Count(); ++i) EXPECT_EQ(c.input[i], before[i]);
    }
}

TEST_F(LineOutputTest, ArraysAreWrittenInOrderAndLeftUnchanged) {
    ON_ClassArray<ON_Line> lines;
    // An empty array counts as success and writes nothing.
    EXPECT_EQ(CreateLines(lines, CString(), AcCmColor()), 1);
    EXPECT_TRUE(ModelSpace().empty());
    lines.Append(ON_Line(A, B));
    lines.Append(ON_Line(C, C));  // zero length still gives a line
    lines.Append(ON_Line(B, C));
    EXPECT_EQ(CreateLines(lines, CString(), AcCmColor()), 1);
    auto written = ModelSpaceOf<AcDbLine>();
    ASSERT_EQ(written.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(written[i]->startPoint(), AcGePoint3d(lines[i].from.x, lines[i].from.y, lines[i].from.z));
        EXPECT_EQ(written[i]->endPoint(), AcGePoint3d(lines[i].to.x, lines[i].to.y, lines[i].to.z));
    }

    ON_ClassArray<ON_Polyline> polylines;
    polylines.Append(Poly({A, B, C, A}));
    polylines.Append(Poly({C, B}));
    EXPECT_EQ(CreatePolylines(polylines, CString(), AcCmColor()), 1);
    auto writtenPolylines = ModelSpaceOf<AcDb3dPolyline>();
    ASSERT_EQ(writtenPolylines.size(), 2u);
    EXPECT_TRUE(writtenPolylines[0]->isClosed());
    EXPECT_EQ(writtenPolylines[1]->vertices().size(), 2u);
    // The closed polyline drops its repeated last point only in the drawing; the input keeps all
    // four.
    EXPECT_EQ(polylines[0].Count(), 4);
}

}  // namespace
