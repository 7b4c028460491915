// The checks each entity type makes on what it is given.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "db_fixture.h"

namespace {

using Events = std::vector<std::string>;
// NaN compares false with everything, so a plain check such as r <= 0 lets it pass. The setters
// need a test for finiteness as well, and these two constants probe it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Lets a case table hold whole arrays as inline lists. An empty list gives an empty array, which
// the cases for missing data use.
AcGePoint3dArray Points(std::initializer_list<AcGePoint3d> points) {
    AcGePoint3dArray out;
    for (const AcGePoint3d& p : points) out.append(p);
    return out;
}

AcArray<Adesk::Int32> Ints(std::initializer_list<Adesk::Int32> values) {
    AcArray<Adesk::Int32> out;
    for (const Adesk::Int32 v : values) out.append(v);
    return out;
}

AcGeDoubleArray Doubles(std::initializer_list<double> values) {
    AcGeDoubleArray out;
    for (const double v : values) out.append(v);
    return out;
}

class EntityTest : public DbTest {};

// --- mesh --------------------------------------------------------------------

TEST_F(EntityTest, MeshTakesWellFormedFaceGroups) {
    auto* mesh = new AcDbSubDMesh();
    // Only vertices 0 to 3 are named by the faces. Vertex 4 must still be kept and counted, hence
    // the expected 5 below.
    const AcGePoint3dArray vertices = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}});
    // A quad, a triangle and a degenerate triangle; vertex 4 is unused.
    const AcArray<Adesk::Int32> faces = Ints({4, 0, 1, 2, 3, 3, 0, 2, 3, 3, 1, 1, 2});
    // Recording starts just before the call under test, so the event list compared below holds
    // this call alone.
    cadtest::StartRecording();
    ASSERT_EQ(mesh->setSubDMesh(vertices, faces, 2), Acad::eOk);
    // One variable takes both counts in turn. As 5 and 3 differ, a getter that left it untouched
    // would fail the second check.
    int count = 0, level = 0;
    mesh->numOfVertices(count);
    EXPECT_EQ(count, 5);
    mesh->numOfFaces(count);
    // The list has 13 entries but three faces: each group is a count followed by that many
    // indices, here 4+1, 3+1 and 3+1 entries.
    EXPECT_EQ(count, 3);
    mesh->subdLevel(level);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(mesh->faceArray(), faces);
    EXPECT_EQ(mesh->vertices(), vertices);
    // The number after the name is the status of the call: 0 here for eOk, and 3 in the refusal
    // tests for eInvalidInput.
    EXPECT_EQ(cadtest::EventsStartingWith("setSubDMesh"), (Events{"setSubDMesh 0"}));
    mesh->close();
}

TEST_F(EntityTest, MeshRefusalKeepsWhatItHeld) {
    const AcGePoint3dArray square = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    struct Case {
        const char* name;
        AcGePoint3dArray vertices;
        AcArray<Adesk::Int32> faces;
        int level;
    };
    // Most rows break a single rule. In "second group cut short" the first group uses four
    // entries, then a count of 3 is followed by one index. In "index past the vertices" the index
    // 4 is one too many, since four vertices allow 0 to 3.
    const Case cases[] = {
        {"face of two", square, Ints({2, 0, 1}), 0},
        {"count beyond the list", square, Ints({4, 0, 1, 2}), 0},
        {"second group cut short", square, Ints({3, 0, 1, 2, 3, 0}), 0},
        {"negative index", square, Ints({3, 0, -1, 2}), 0},
        {"index past the vertices", square, Ints({3, 0, 1, 4}), 0},
        {"negative count", square, Ints({-3, 0, 1, 2}), 0},
        {"level 5", square, Ints({3, 0, 1, 2}), 5},
        {"level -1", square, Ints({3, 0, 1, 2}), -1},
        {"no faces", square, Ints({}), 0},
        {"no vertices", Points({}), Ints({}), 0},
        {"vertex not finite", Points({{0, 0, 0}, {1, kNaN, 0}, {1, 1, 0}}), Ints({3, 0, 1, 2}), 0},
    };
    auto* mesh = new AcDbSubDMesh();
    const AcArray<Adesk::Int32> kept = Ints({3, 0, 1, 2});
    // The kept level is 1, which no case uses, so a refused call that stored its level before
    // checking the rest would show up in the loop.
    ASSERT_EQ(mesh->setSubDMesh(square, kept, 1), Acad::eOk);
    cadtest::StartRecording();
    for (const Case& c : cases) {
        EXPECT_EQ(mesh->setSubDMesh(c.vertices, c.faces, c.level), Acad::eInvalidInput) << c.name;
        EXPECT_EQ(mesh->faceArray(), kept) << c.name;
        EXPECT_EQ(mesh->vertices(), square) << c.name;
        // Starts at a value that is no level, so the check below also proves that subdLevel()
        // wrote its result.
        int level = -9;
        mesh->subdLevel(level);
        EXPECT_EQ(level, 1) << c.name;
    }
    // Refused calls are recorded too, one event for each case. The accepted call above came before
    // the recording started and is not counted.
    EXPECT_EQ(cadtest::EventsStartingWith("setSubDMesh").size(), std::size(cases));
    EXPECT_EQ(cadtest::EventsStartingWith("setSubDMesh").front(), "setSubDMesh 3");
    mesh->close();
}

TEST_F(EntityTest, EmptyMeshIsLeftOutOfTheFile) {
    auto* mesh = new AcDbSubDMesh();
    // A mesh without data reports no geometry; one accepted setSubDMesh() is enough to change
    // that.
    EXPECT_FALSE(mesh->hasDxfGeometry());
    mesh->setSubDMesh(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), Ints({3, 0, 1, 2}), 0);
    EXPECT_TRUE(mesh->hasDxfGeometry());
    mesh->close();
}

// --- spline ------------------------------------------------------------------

TEST_F(EntityTest, SplineTakesValidNurbsData) {
    auto* spline = new AcDbSpline();
    EXPECT_TRUE(spline->isNull());
    const AcGePoint3dArray cps = Points({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
    // A spline needs control points + degree + 1 knots, here 4 + 3 + 1 = 8. The end values are
    // repeated degree + 1 times, so the curve starts and ends at its outer control points.
    const AcGeDoubleArray knots = Doubles({0, 0, 0, 0, 1, 1, 1, 1});
    const AcGeDoubleArray weights = Doubles({1, 0.5, 2, 1});
    cadtest::StartRecording();
    ASSERT_EQ(spline->setNurbsData(3, true, false, false, cps, knots, weights), Acad::eOk);
    EXPECT_FALSE(spline->isNull());
    EXPECT_EQ(spline->degree(), 3);
    EXPECT_TRUE(spline->isRational());
    EXPECT_EQ(spline->controlPoints(), cps);
    EXPECT_EQ(spline->knots(), knots);
    EXPECT_EQ(spline->weights(), weights);
    EXPECT_EQ(cadtest::EventsStartingWith("setNurbsData"), (Events{"setNurbsData 0"}));
    spline->close();
}

TEST_F(EntityTest, SplineRefusalLeavesANewSplineNullAndAnOldOneAsItWas) {
    const AcGePoint3dArray four = Points({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
    // Valid for four points at degree 3. The cases reuse it wherever the fault lies in something
    // other than the knots.
    const AcGeDoubleArray clamped = Doubles({0, 0, 0, 0, 1, 1, 1, 1});
    const AcGeDoubleArray ones = Doubles({1, 1, 1, 1});
    struct Case {
        const char* name;
        int degree;
        bool rational;
        AcGePoint3dArray points;
        AcGeDoubleArray knots, weights;
    };
    // Where it matters the knot count fits the degree, so that another rule has to refuse the row:
    // degree 0 comes with 4 + 0 + 1 = 5 knots, and degree 4 with 9 knots but only four of the five
    // points it needs. The "empty parameter range" knots never decrease, but the range runs from
    // knot 3 to knot 4, and both are 0. The infinite knots are in order too, so only a finiteness
    // check catches them.
    const Case cases[] = {
        {"degree 0", 0, false, four, Doubles({0, 1, 2, 3, 4}), ones},
        {"degree 26", 26, false, four, clamped, ones},
        {"too few control points", 4, false, four, Doubles({0, 0, 0, 0, 0, 1, 1, 1, 1}), ones},
        {"one knot short", 3, false, four, Doubles({0, 0, 0, 1, 1, 1, 1}), ones},
        {"one knot too many", 3, false, four, Doubles({0, 0, 0, 0, 0.5, 1, 1, 1, 1}), ones},
        {"decreasing knots", 3, false, four, Doubles({0, 0, 0, 1, 0.5, 1, 1, 1}), ones},
        {"empty parameter range", 3, false, four, Doubles({0, 0, 0, 0, 0, 1, 1, 1}), ones},
        {"knot not finite", 3, false, four, Doubles({0, 0, 0, 0, kInf, kInf, kInf, kInf}), ones},
        {"control point not finite", 3, false, Points({{0, 0, 0}, {1, kNaN, 0}, {2, 1, 0}, {3, 0, 0}}), clamped, ones},
        {"rational with a weight missing", 3, true, four, clamped, Doubles({1, 1, 1})},
        {"rational with a zero weight", 3, true, four, clamped, Doubles({1, 0, 1, 1})},
        {"rational with a negative weight", 3, true, four, clamped, Doubles({1, -2, 1, 1})},
    };
    cadtest::StartRecording();
    for (const Case& c : cases) {
        // Each case gets a new spline, so nothing stored by an earlier one can hide or cause a
        // failure.
        auto* fresh = new AcDbSpline();
        EXPECT_EQ(fresh->setNurbsData(c.degree, c.rational, false, false, c.points, c.knots, c.weights),
                  Acad::eInvalidInput)
            << c.name;
        EXPECT_TRUE(fresh->isNull()) << c.name;
        EXPECT_FALSE(fresh->hasDxfGeometry()) << c.name;
        fresh->close();
    }
    EXPECT_EQ(cadtest::EventsStartingWith("setNurbsData").front(), "setNurbsData 3");

    // The second pass runs the same cases against one spline that already holds valid data, which
    // has to survive all of them in a row.
    auto* spline = new AcDbSpline();
    ASSERT_EQ(spline->setNurbsData(3, false, false, false, four, clamped, ones), Acad::eOk);
    for (const Case& c : cases) {
        // Both flags are true here but were false in the accepted call. If a refused call stored
        // them before finishing its checks, isClosed() would turn true.
        spline->setNurbsData(c.degree, c.rational, true, true, c.points, c.knots, c.weights);
        EXPECT_FALSE(spline->isNull()) << c.name;
        EXPECT_EQ(spline->degree(), 3) << c.name;
        EXPECT_FALSE(spline->isClosed()) << c.name;
        EXPECT_EQ(spline->knots(), clamped) << c.name;
        EXPECT_EQ(spline->controlPoints(), four) << c.name;
    }
    spline->close();
}

TEST_F(EntityTest, NonRationalSplineIgnoresItsWeights) {
    auto* spline = new AcDbSpline();
    const AcGePoint3dArray two = Points({{0, 0, 0}, {1, 1, 1}});
    // Two points at degree 1 need 2 + 1 + 1 = 4 knots. The weights are empty, which the rational
    // case with a missing weight shows to be an error only when the rational flag is set.
    EXPECT_EQ(spline->setNurbsData(1, false, false, false, two, Doubles({0, 0, 1, 1}), Doubles({})), Acad::eOk);
    spline->close();
}

// --- polyline ----------------------------------------------------------------

TEST_F(EntityTest, PolylineOwnsItsVerticesWhichGetHandlesWhenItIsAppended) {
    auto* polyline = new AcDb3dPolyline();
    std::vector<AcDb3dPolylineVertex*> vertices;
    for (int i = 0; i < 3; ++i) {
        // The square in y makes the vertices tell apart: number 2 lies at (2, 4, 1), which the
        // check on position().y uses after the polyline has been placed.
        auto* vertex = new AcDb3dPolylineVertex(AcGePoint3d(i, i * i, 1));
        ASSERT_EQ(polyline->appendVertex(vertex), Acad::eOk);
        EXPECT_EQ(vertex->close(), Acad::eOk);  // not freed: the polyline owns it
        vertices.push_back(vertex);
    }
    // Before the polyline is in a drawing its vertices have no handle, and zero stands for that.
    EXPECT_EQ(vertices[0]->handle(), 0u);
    // Appending the same vertex twice would put it in the list twice. The comparison of vertices()
    // below confirms that neither this refusal nor the one for null changed the list.
    EXPECT_EQ(polyline->appendVertex(vertices[0]), Acad::eAlreadyInDb);
    EXPECT_EQ(polyline->appendVertex(nullptr), Acad::eNullObjectPointer);
    ASSERT_EQ(polyline->makeClosed(), Acad::eOk);
    ASSERT_EQ(place(polyline), Acad::eOk);

    EXPECT_TRUE(polyline->isClosed());
    ASSERT_EQ(polyline->vertices(), vertices);
    // Five handles are gathered in all: the polyline, its end marker and the three vertices.
    std::vector<uint64_t> handles{polyline->handle(), polyline->seqendHandle()};
    for (const AcDb3dPolylineVertex* v : vertices) {
        EXPECT_EQ(v->ownerId(), polyline->objectId());
        EXPECT_EQ(v->database(), db.get());
        handles.push_back(v->handle());
    }
    std::sort(handles.begin(), handles.end());
    // After sorting, equal handles would be neighbours, so finding no such pair proves that all
    // are distinct. The sort also makes front() and back() the smallest and largest, which the
    // next two checks need.
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
    EXPECT_NE(handles.front(), 0u);
    EXPECT_LT(handles.back(), db->handleSeed());
    EXPECT_EQ(vertices[2]->position().y, 4);

    // A vertex added to a polyline in the drawing gets its handle at once.
    AcDb3dPolyline* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, polyline->objectId(), AcDb::kForWrite), Acad::eOk);
    auto* late = new AcDb3dPolylineVertex(AcGePoint3d(9, 9, 9));
    AcDbObjectId lateId;
    ASSERT_EQ(open->appendVertex(lateId, late), Acad::eOk);
    // This overload also reports the new vertex's id, which must match what the vertex says of
    // itself.
    EXPECT_EQ(lateId, late->objectId());
    EXPECT_GE(late->handle(), handles.back());
    late->close();
    open->close();
    auto* refused = new AcDb3dPolylineVertex();
    // The polyline was closed just above, so appending through the old pointer is refused. The
    // refused vertex does not pass to the polyline, and the test has to close it itself.
    EXPECT_EQ(polyline->appendVertex(refused), Acad::eNotOpenForWrite);
    refused->close();
}

TEST_F(EntityTest, PolylineClosedWithoutAppendFreesItsVertices) {
    cadtest::StartRecording();
    auto* polyline = new AcDb3dPolyline();
    for (int i = 0; i < 2; ++i) {
        auto* vertex = new AcDb3dPolylineVertex(AcGePoint3d(i, 0, 0));
        polyline->appendVertex(vertex);
        // Closing a vertex the polyline already owns must not free it, or closing the polyline
        // would free it a second time.
        vertex->close();
    }
    polyline->close();  // the sanitizer build reports the vertices if they leak
    // Closing an entity that was never appended to a drawing frees it. Only the polyline is
    // recorded; its vertices go with it without events of their own.
    EXPECT_EQ(cadtest::EventsStartingWith("free"), (Events{"free AcDb3dPolyline"}));
}

// --- simple entities, circles and arcs ------------------------------------------

TEST_F(EntityTest, FaceCornersAreIndexedZeroToThree) {
    auto* face = new AcDbFace();
    // Corner k lies at (k, 2k, 0), so the value read back tells which corner it came from: y is 6
    // for corner 3 and x is 1 for corner 1.
    for (Adesk::UInt16 k = 0; k < 4; ++k) EXPECT_EQ(face->setVertexAt(k, AcGePoint3d(k, 2 * k, 0)), Acad::eOk);
    EXPECT_EQ(face->setVertexAt(4, AcGePoint3d(1, 1, 1)), Acad::eInvalidIndex);
    AcGePoint3d p;
    EXPECT_EQ(face->getVertexAt(4, p), Acad::eInvalidIndex);
    ASSERT_EQ(face->getVertexAt(3, p), Acad::eOk);
    EXPECT_EQ(p.y, 6);
    EXPECT_EQ(face->setVertexAt(1, AcGePoint3d(kInf, 0, 0)), Acad::eInvalidInput);
    // Corner 1 must still hold the x of 1 from the loop, not the refused infinity.
    face->getVertexAt(1, p);
    EXPECT_EQ(p.x, 1);
    face->close();
}

// The bad value sits in x for the point, in y for the line's start and in z for its end, so a
// check that skipped a coordinate would be found.
TEST_F(EntityTest, SettersRefuseValuesThatAreNotFinite) {
    auto* point = new AcDbPoint(AcGePoint3d(1, 1, 1));
    EXPECT_EQ(point->setPosition({kNaN, 0, 0}), Acad::eInvalidInput);
    EXPECT_EQ(point->position().x, 1);
    point->close();
    auto* line = new AcDbLine();
    EXPECT_EQ(line->setStartPoint({0, kInf, 0}), Acad::eInvalidInput);
    EXPECT_EQ(line->setEndPoint({0, 0, -kInf}), Acad::eInvalidInput);
    line->close();
    auto* vertex = new AcDb3dPolylineVertex();
    EXPECT_EQ(vertex->setPosition({kNaN, kNaN, kNaN}), Acad::eInvalidInput);
    vertex->close();
}

TEST_F(EntityTest, CircleAndArcCheckRadiusAndNormal) {
    auto* circle = new AcDbCircle();
    // A new circle has no usable radius yet and counts as empty until setRadius() accepts one.
    EXPECT_FALSE(circle->hasDxfGeometry());
    for (const double r : {0.0, -1.0, kNaN, kInf}) EXPECT_EQ(circle->setRadius(r), Acad::eInvalidInput) << r;
    EXPECT_EQ(circle->setRadius(2.5), Acad::eOk);
    EXPECT_TRUE(circle->hasDxfGeometry());
    EXPECT_EQ(circle->setNormal({0, 0, 0}), Acad::eInvalidInput);
    EXPECT_EQ(circle->setNormal({kNaN, 0, 1}), Acad::eInvalidInput);
    // Neither refused normal may leave a trace: the circle still has its initial one, the Z axis.
    EXPECT_TRUE(circle->normal().isEqualTo(AcGeVector3d::kZAxis));
    // The normal is stored at unit length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    EXPECT_EQ(circle->setNormal({0, 3, 4}), Acad::eOk);
    EXPECT_DOUBLE_EQ(circle->normal().y, 0.6);
    EXPECT_DOUBLE_EQ(circle->normal().z, 0.8);
    circle->close();

    auto* arc = new AcDbArc();
    EXPECT_EQ(arc->setStartAngle(3 * M_PI / 2), Acad::eOk);
    EXPECT_EQ(arc->setEndAngle(3 * M_PI), Acad::eOk);
    EXPECT_EQ(arc->endAngle(), 3 * M_PI);  // kept as given, not reduced
    EXPECT_EQ(arc->setEndAngle(kNaN), Acad::eInvalidInput);
    EXPECT_EQ(arc->setRadius(-2), Acad::eInvalidInput);
    // Scaling keeps the direction, so (0, 0, -2) becomes (0, 0, -1) and the arc's plane stays
    // upside down.
    EXPECT_EQ(arc->setNormal({0, 0, -2}), Acad::eOk);
    EXPECT_EQ(arc->normal().z, -1);
    arc->close();
}

}  // namespace
