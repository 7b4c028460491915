// The extents of each entity type and of a block, at georeferenced
// coordinates: the very doubles of points, corners, vertices and control
// points, and the true reach of circles and arcs in planes of any slope.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "db_fixture.h"

namespace {

// At a northing of about 5.4 million, neighbouring doubles are roughly 1e-9 apart, while floats
// would be 0.5 apart. Any step through single precision would lose offsets such as 0.003 and fail
// the exact comparisons.
constexpr double kEasting = 512345.678, kNorthing = 5401234.567, kHeight = 300.125;

AcGePoint3d At(double dx, double dy, double dz) { return {kEasting + dx, kNorthing + dy, kHeight + dz}; }

void ExpectPoint(const AcGePoint3d& got, const AcGePoint3d& want, double tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The tolerance of 0 asks for equal doubles. A failed ASSERT_EQ leaves only this helper, not the
// test that called it.
void ExpectExtents(const AcDbEntity& entity, const AcGePoint3d& min, const AcGePoint3d& max) {
    AcDbExtents extents;
    ASSERT_EQ(entity.getGeomExtents(extents), Acad::eOk);
    ExpectPoint(extents.minPoint(), min, 0);
    ExpectPoint(extents.maxPoint(), max, 0);
}

class ExtentsTest : public DbTest {};

TEST_F(ExtentsTest, PointsCornersVerticesAndControlPointsAreBoundExactly) {
    // No point is a corner of the box by itself: b gives the lowest x and z, a the lowest y and
    // highest z, and c the highest x and y, while d lies inside. A bound that takes whole points
    // instead of single coordinates fails.
    const AcGePoint3d a = At(0.001, -0.25, 2), b = At(-0.5, 0.003, -1), c = At(0.25, 0.5, 0.0625), d = At(0, 0, 0);
    auto* face = new AcDbFace();
    for (Adesk::UInt16 i = 0; i < 4; ++i) face->setVertexAt(i, std::vector<AcGePoint3d>{a, b, c, d}[i]);
    auto* mesh = new AcDbSubDMesh();
    AcGePoint3dArray vertices;
    for (const AcGePoint3d& p : {a, b, c, d}) vertices.append(p);
    AcArray<Adesk::Int32> faces;
    // One face group: the count 4, then the four vertex indices.
    for (const Adesk::Int32 i : {4, 0, 1, 2, 3}) faces.append(i);
    ASSERT_EQ(mesh->setSubDMesh(vertices, faces, 0), Acad::eOk);
    auto* polyline = new AcDb3dPolyline();
    for (const AcGePoint3d& p : {a, b, c, d}) polyline->appendVertex(new AcDb3dPolylineVertex(p));
    auto* spline = new AcDbSpline();
    AcGeDoubleArray knots;
    for (const double k : {0, 0, 0, 0, 1, 1, 1, 1}) knots.append(k);
    // The curve passes through a and d only, but the box expected below also takes in b and c. A
    // spline is thus bounded by its control points, not by the curve itself.
    ASSERT_EQ(spline->setNurbsData(3, false, false, false, vertices, knots, AcGeDoubleArray()), Acad::eOk);

    const AcGePoint3d low(b.x, a.y, b.z), high(c.x, c.y, a.z);
    ExpectExtents(AcDbPoint(a), a, a);
    // The corners mix both ends of the line, since a has the larger x and z but the smaller y.
    ExpectExtents(AcDbLine(a, b), AcGePoint3d(b.x, a.y, b.z), AcGePoint3d(a.x, b.y, a.z));
    for (AcDbEntity* entity : std::vector<AcDbEntity*>{face, mesh, polyline, spline}) {
        SCOPED_TRACE(entity->className());
        // The extents are taken before the entity is placed, so they must not depend on its being
        // in a drawing.
        ExpectExtents(*entity, low, high);
        ASSERT_EQ(place(entity), Acad::eOk);
    }
}

TEST_F(ExtentsTest, CirclesAndArcsReachAsFarAsTheirCurveInAnyPlane) {
    struct Case {
        const char* name;
        AcGeVector3d normal;
        // Radians, counted from the plane's own x axis. An end below the start means that the arc
        // runs across angle 0.
        double start, end;  // equal for a circle
    };
    const double pi = std::acos(-1.0);
    const Case cases[] = {
        {"circle, level", {0, 0, 1}, 0, 0},
        {"circle, upright along y", {0, 1, 0}, 0, 0},
        {"circle, tilted", {1, -2, 3}, 0, 0},
        {"circle, almost level (the arbitrary axis turns)", {0.01, 0.005, 1}, 0, 0},
        {"arc, level, a quarter", {0, 0, 1}, 0.1, pi / 2 - 0.1},
        {"arc, level, across angle 0", {0, 0, 1}, 5.5, 0.5},
        {"arc, upright, as a cylinder's section", {0, -1, 0}, 1.2, 1.9},
        {"arc, tilted, most of a turn", {-2, 1, 1}, 2, 1},
        {"arc, upside down, a sliver", {0, 0, -1}, 3, 3.01},
    };
    constexpr double kRadius = 0.3;
    constexpr int kSamples = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGePoint3d centre = At(0.5, -0.25, 1);
        const AcGeVector3d n = c.normal.normal();
        AcDbExtents extents;
        // The curve sampled in the plane's own axes, by the arbitrary-axis rule.
        const AcGeVector3d world =
            std::abs(n.x) < 1.0 / 64 && std::abs(n.y) < 1.0 / 64 ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis;
        // For a level plane this gives the world's own axes: Y x Z = X, then Z x X = Y. For the
        // normal (0, 1, 0) the reference is Z, so x points along -X and y along Z. With other axes
        // the start and end angles would mean other points, and the arc cases would compare the
        // wrong piece of the circle.
        const AcGeVector3d xAxis = world.crossProduct(n).normal(), yAxis = n.crossProduct(xAxis).normal();
        double sweep = c.end - c.start;
        if (c.start == c.end) {
            auto* circle = new AcDbCircle();
            circle->setCenter(centre);
            circle->setRadius(kRadius);
            circle->setNormal(c.normal);
            ASSERT_EQ(circle->getGeomExtents(extents), Acad::eOk);
            ASSERT_EQ(place(circle), Acad::eOk);
            // Equal angles give a sweep of 0, which would sample a single point, so a circle is
            // set to a full turn.
            sweep = 2 * pi;
        } else {
            auto* arc = new AcDbArc();
            arc->setCenter(centre);
            arc->setRadius(kRadius);
            arc->setNormal(c.normal);
            arc->setStartAngle(c.start);
            arc->setEndAngle(c.end);
            ASSERT_EQ(arc->getGeomExtents(extents), Acad::eOk);
            ASSERT_EQ(place(arc), Acad::eOk);
            // From 5.5 to 0.5 the difference is -5; adding a full turn gives about 1.28, the short
            // way across angle 0. Without it the samples would run backwards over the rest of the
            // circle.
            if (sweep < 0) sweep += 2 * pi;
        }
        AcDbExtents sampled;
        // The loop includes k = kSamples so that the arc's end point is sampled exactly. On a
        // short arc the ends themselves often set the box.
        for (int k = 0; k <= kSamples; ++k) {
            const double t = c.start + sweep * k / kSamples;
            sampled.addPoint(centre + xAxis * (kRadius * std::cos(t)) + yAxis * (kRadius * std::sin(t)));
        }
        // The samples fall short of the curve's reach by at most this much;
        // the coordinates' last digits add a few units in the last place.
        const double tolerance = kRadius * (1 - std::cos(pi / kSamples)) + 4e-9;
        // The factor turns both corners the same way: -1 for the minimum and 1 for the maximum
        // make a positive product mean that the box reaches further out than the samples.
        for (const auto& [got, want, outward] : {std::tuple{extents.minPoint(), sampled.minPoint(), -1.0},
                                                 {extents.maxPoint(), sampled.maxPoint(), 1.0}}) {
            ExpectPoint(got, want, tolerance);
            // Never inside the curve: the box holds every sample.
            EXPECT_GE((got.x - want.x) * outward, -4e-9);
            EXPECT_GE((got.y - want.y) * outward, -4e-9);
            EXPECT_GE((got.z - want.z) * outward, -4e-9);
        }
    }
}

TEST_F(ExtentsTest, ABlocksExtentsLeaveOutWhatHoldsNoGeometry) {
    AcDbBlockTableRecord* space = openModelSpace(AcDb::kForRead);
    AcDbExtents extents;
    // An empty block is no error: the call succeeds and the extents simply stay invalid, so
    // callers have to ask isValid() before using the corners.
    EXPECT_EQ(extents.addBlockExt(space), Acad::eOk);
    EXPECT_FALSE(extents.isValid());
    space->close();
    EXPECT_EQ(extents.addBlockExt(nullptr), Acad::eNullObjectPointer);

    // Entities that hold nothing have no extents.
    for (AcDbEntity* empty : std::vector<AcDbEntity*>{new AcDbSpline(), new AcDbSubDMesh(), new AcDbCircle(),
                                                      new AcDbArc(), new AcDb3dPolyline()}) {
        SCOPED_TRACE(empty->className());
        AcDbExtents none;
        // An empty entity reports an error and leaves the extents as they were. All five are then
        // placed, so the block below holds them next to the points.
        EXPECT_EQ(empty->getGeomExtents(none), Acad::eInvalidExtents);
        EXPECT_FALSE(none.isValid());
        ASSERT_EQ(place(empty), Acad::eOk);
    }
    ASSERT_EQ(place(new AcDbPoint(At(1, 2, 3))), Acad::eOk);
    ASSERT_EQ(place(new AcDbPoint(At(-1, 0, 0))), Acad::eOk);
    space = openModelSpace(AcDb::kForRead);
    extents = AcDbExtents();
    // The call must pass over the five empty entities and still return eOk, although each of them
    // fails when asked alone.
    EXPECT_EQ(extents.addBlockExt(space), Acad::eOk);
    space->close();
    ASSERT_TRUE(extents.isValid());
    // The second point gives every minimum and the first every maximum. A stray (0, 0, 0) from an
    // empty entity would pull the minimum far away from these coordinates.
    ExpectPoint(extents.minPoint(), At(-1, 0, 0), 0);
    ExpectPoint(extents.maxPoint(), At(1, 2, 3), 0);
}

}  // namespace
