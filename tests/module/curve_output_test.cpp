/*
 * Checks how openNURBS arcs and NURBS curves are turned into AutoCAD entities. SetArcGeometry and
 * SetSplineFromCurve fill an entity the test owns and return 1 on success or 0 on failure, while
 * CreateArc also puts its result into model space, where ModelSpaceOf finds it. The arc tests
 * centre on the change of reference direction, since an ON_Arc measures from its plane's x axis
 * and an AcDbArc from an axis derived from the normal alone. The spline tests centre on the knot
 * count, the weights and the closed and periodic flags.
 */
#include "curve_output.h"

#include <cmath>

#include "host_fixture.h"

namespace {

class CurveOutputTest : public HostTest {};

constexpr double kPi = 3.14159265358979323846;

// The order of x and y sets the normal, x cross y: (0, 1, 0) with (1, 0, 0) gives -Z. Angles are
// radians from x towards y.
ON_Arc ArcIn(const ON_3dPoint& center, const ON_3dVector& x, const ON_3dVector& y, double radius, double a0,
             double a1) {
    return ON_Arc(ON_Circle(ON_Plane(center, x, y), radius), ON_Interval(a0, a1));
}

TEST_F(CurveOutputTest, ArcAnglesAreMeasuredAgainFromTheArbitraryAxis) {
    // The expected start and end are angles in the entity's own frame, not those given to ArcIn.
    struct Case {
        const char* name;
        ON_Arc arc;
        AcGeVector3d normal;
        double start, end;
    };
    const ON_3dPoint o(0, 0, 0);
    // In the second case the plane's x axis is world Y, a quarter turn from the entity's +X, so 0
    // to pi/2 becomes pi/2 to pi. In the last case the end must stay at 3 pi; wrapped into one
    // turn it would be pi, below the start.
    const Case cases[] = {
        {"XY plane, 30 to 120 degrees",
         ArcIn(o, {1, 0, 0}, {0, 1, 0}, 2, kPi / 6, 2 * kPi / 3),
         {0, 0, 1},
         kPi / 6,
         kPi / 6 + kPi / 2},
        {"plane x axis along world Y", ArcIn(o, {0, 1, 0}, {-1, 0, 0}, 2, 0, kPi / 2), {0, 0, 1}, kPi / 2, kPi},
        // Normal -Z: the x axis is -X and angles turn about -Z, so the start
        // on world +Y lies a quarter turn on.
        {"normal -Z", ArcIn(o, {0, 1, 0}, {1, 0, 0}, 1, 0, kPi / 4), {0, 0, -1}, kPi / 2, kPi / 2 + kPi / 4},
        // Normal +X: the reference is world Z and the x axis (0, 1, 0).
        {"normal +X", ArcIn(o, {0, 0, 1}, {0, -1, 0}, 1, 0, kPi / 3), {1, 0, 0}, kPi / 2, kPi / 2 + kPi / 3},
        {"3/2 pi sweep from 3/2 pi is not reduced",
         ArcIn(o, {1, 0, 0}, {0, 1, 0}, 1, 3 * kPi / 2, 3 * kPi),
         {0, 0, 1},
         3 * kPi / 2,
         3 * kPi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbArc entity;
        EXPECT_EQ(SetArcGeometry(c.arc, &entity), 1);
        EXPECT_NEAR(entity.normal().x, c.normal.x, 1e-12);
        EXPECT_NEAR(entity.normal().y, c.normal.y, 1e-12);
        EXPECT_NEAR(entity.normal().z, c.normal.z, 1e-12);
        EXPECT_NEAR(entity.startAngle(), c.start, 1e-12);
        EXPECT_NEAR(entity.endAngle(), c.end, 1e-12);
        EXPECT_DOUBLE_EQ(entity.radius(), c.arc.radius);
    }
}

// The arbitrary axis rule takes world Y as reference only when the normal's x and y are both
// smaller than 1/64 in size, so exactly 1/64 must take world Z. World Y would give an x axis near
// +X instead of +Y, and a start angle about a quarter turn off.
TEST_F(CurveOutputTest, NormalWithXExactlyOneSixtyFourthUsesWorldZ) {
    // Length 64 exactly, so the unit normal's x is exactly 1/64.
    ON_Plane plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, std::sqrt(4095.0)));
    const ON_3dVector normal = plane.zaxis;
    // Exact equality is needed: a rounding error in the last bit could put the normal on the other
    // side of the limit.
    ASSERT_EQ(AcGeVector3d(normal.x, normal.y, normal.z).normalize().x, 1.0 / 64.0);
    ON_Arc arc(ON_Circle(plane, 1), ON_Interval(0, 1));
    AcDbArc entity;
    SetArcGeometry(arc, &entity);
    // With world Z the x axis is Z x N, which lies along world +Y.
    AcGeVector3d n(normal.x, normal.y, normal.z);
    AcGeVector3d xAxis = AcGeVector3d::kZAxis.crossProduct(n).normalize();
    // The arc is centred on the origin, so its start point is also the direction to it.
    AcGeVector3d d(arc.StartPoint().x, arc.StartPoint().y, arc.StartPoint().z);
    EXPECT_NEAR(entity.startAngle(), xAxis.angleTo(d.normalize(), n), 1e-12);
    EXPECT_NEAR(xAxis.y, 1.0, 1e-12);
}

TEST_F(CurveOutputTest, FullSweepArcBecomesACircle) {
    // The sweep is a whole turn that starts at 1 radian, so a test for the angles 0 and 2 pi alone
    // would miss it.
    ON_Arc arc(ON_Circle(ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(0, 0, 1)), 4), ON_Interval(1, 1 + 2 * kPi));
    EXPECT_EQ(CreateArc(arc, CString(), AcCmColor()), 1);
    auto circles = ModelSpaceOf<AcDbCircle>();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_TRUE(ModelSpaceOf<AcDbArc>().empty());
    EXPECT_EQ(circles[0]->center(), AcGePoint3d(1, 2, 3));
    EXPECT_DOUBLE_EQ(circles[0]->radius(), 4);
    EXPECT_NEAR(circles[0]->normal().z, 1, 1e-15);
}

// openNURBS stores order + vertices - 2 knots, here 4 + 4 - 2 = 6, while AutoCAD expects vertices
// + degree + 1 = 8. The first and last knots are each repeated once to make up the two.
TEST_F(CurveOutputTest, PlainCubicGetsRepeatedEndKnotsAndUnitWeights) {
    ON_NurbsCurve curve(3, false, 4, 4);
    const double knots[] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) curve.SetKnot(i, knots[i]);
    for (int i = 0; i < 4; ++i) curve.SetCV(i, ON_3dPoint(i, i * i, 0));
    AcDbSpline spline;
    EXPECT_EQ(SetSplineFromCurve(curve, &spline), 1);
    EXPECT_EQ(spline.degree(), 3);
    EXPECT_FALSE(spline.isRational());
    EXPECT_FALSE(spline.isClosed());
    EXPECT_FALSE(spline.isPeriodic());
    EXPECT_EQ(std::vector<double>(spline.knots().begin(), spline.knots().end()),
              (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(std::vector<double>(spline.weights().begin(), spline.weights().end()), (std::vector<double>{1, 1, 1, 1}));
    ASSERT_EQ(spline.controlPoints().length(), 4);
    EXPECT_EQ(spline.controlPoints()[3], AcGePoint3d(3, 9, 0));
}

TEST_F(CurveOutputTest, RationalCurvePassesEuclideanPointsAndItsWeights) {
    // A quarter circle as a rational quadratic.
    ON_NurbsCurve curve(3, true, 3, 3);
    const double w = std::sqrt(0.5);
    curve.SetCV(0, ON_4dPoint(1, 0, 0, 1));
    // Rational vertices are stored multiplied by their weight, so (w, w, 0, w) is the point (1, 1,
    // 0). Passing it on undivided would pull the vertex towards the origin.
    curve.SetCV(1, ON_4dPoint(w, w, 0, w));
    curve.SetCV(2, ON_4dPoint(0, 1, 0, 1));
    for (int i = 0; i < 4; ++i) curve.SetKnot(i, i < 2 ? 0 : 1);
    AcDbSpline spline;
    EXPECT_EQ(SetSplineFromCurve(curve, &spline), 1);
    EXPECT_TRUE(spline.isRational());
    EXPECT_NEAR(spline.controlPoints()[1].x, 1, 1e-15);
    EXPECT_NEAR(spline.controlPoints()[1].y, 1, 1e-15);
    EXPECT_NEAR(spline.weights()[1], w, 1e-15);
    EXPECT_EQ(spline.knots().length(), 6);
}

TEST_F(CurveOutputTest, PeriodicCurveKeepsItsWrappedVerticesAndFlags) {
    ON_NurbsCurve curve;
    const ON_3dPoint square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0.5, 0}};
    // Five points at order 4 give 5 + 3 = 8 vertices, the last three repeating the first three.
    ASSERT_TRUE(curve.CreatePeriodicUniformNurbs(3, 4, 5, square, 1.0));
    ASSERT_TRUE(curve.IsPeriodic());
    AcDbSpline spline;
    EXPECT_EQ(SetSplineFromCurve(curve, &spline), 1);
    EXPECT_TRUE(spline.isPeriodic());
    EXPECT_TRUE(spline.isClosed());
    EXPECT_EQ(spline.controlPoints().length(), curve.CVCount());
    EXPECT_EQ(spline.knots().length(), curve.KnotCount() + 2);
    // The knots are uniform with no repeats at the ends, so the two added ones must copy the end
    // values and not continue the spacing outwards.
    EXPECT_EQ(spline.knots()[0], curve.Knot(0));
    EXPECT_EQ(spline.knots()[spline.knots().length() - 1], curve.Knot(curve.KnotCount() - 1));
}

TEST_F(CurveOutputTest, ClosedButNotPeriodicCurveIsPassedAsClosedOnly) {
    // Order 2 makes this a closed triangle of straight pieces. openNURBS never counts degree 1 as
    // periodic, so closed and periodic have to be told apart.
    ON_NurbsCurve curve(3, false, 2, 4);
    const ON_3dPoint pts[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        curve.SetCV(i, pts[i]);
        curve.SetKnot(i, i);
    }
    ASSERT_TRUE(curve.IsClosed());
    ASSERT_FALSE(curve.IsPeriodic());
    AcDbSpline spline;
    EXPECT_EQ(SetSplineFromCurve(curve, &spline), 1);
    EXPECT_TRUE(spline.isClosed());
    EXPECT_FALSE(spline.isPeriodic());
    EXPECT_EQ(spline.degree(), 1);
}

TEST_F(CurveOutputTest, CurveTheHostRefusesReportsFailureAndIsNotPlaced) {
    ON_NurbsCurve invalid(3, false, 4, 4);
    // Six knots running from 10 down to 5, where a valid vector never decreases.
    for (int i = 0; i < invalid.KnotCount(); ++i) invalid.SetKnot(i, 10 - i);  // decreasing knots
    AcDbSpline spline;
    EXPECT_EQ(SetSplineFromCurve(invalid, &spline), 0);
    // A refused curve must leave the spline without geometry, besides returning 0.
    EXPECT_TRUE(spline.isNull());
}

}  // namespace
