#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TLVCurve.h"
#include "TLVPoint.h"
#include "curve_test_points.h"

using namespace curve_test;

namespace {

// Which of the four tests accept a curve.
struct Kinds {
    int line;
    int circle;
    int arc;
    int polyline;
};

Kinds Classify(const ON_Curve* curve) {
    ON_Line line;
    ON_Circle circle;
    ON_Arc arc;
    ON_Polyline polyline;
    return {TLVCurve::IsLine(curve, line), TLVCurve::IsCircle(curve, circle), TLVCurve::IsArc(curve, arc),
            TLVCurve::IsPolyline(curve, polyline)};
}

void ExpectKinds(const ON_Curve& curve, Kinds expected) {
    const Kinds kinds = Classify(&curve);
    EXPECT_EQ(kinds.line, expected.line);
    EXPECT_EQ(kinds.circle, expected.circle);
    EXPECT_EQ(kinds.arc, expected.arc);
    EXPECT_EQ(kinds.polyline, expected.polyline);
}

constexpr Kinds kSpline{0, 0, 0, 0};

// Moves point i of `points` by `distance` away from `center` (within the
// points' plane when `center` is the centre of their circle).
void PushOutward(Points& points, int i, const ON_3dPoint& center, double distance) {
    points[i] += (points[i] - center).UnitVector() * distance;
}

// A curve lying exactly on the circle of `radius` about the origin in the
// world XY plane: rational quadratic pieces from angles[0] to angles[1], on
// to angles[2] and so on (each step at most a quarter turn, either way).
ON_NurbsCurve CircleRun(double radius, const std::vector<double>& angles) {
    const int pieces = static_cast<int>(angles.size()) - 1;
    ON_NurbsCurve curve(3, true, 3, 2 * pieces + 1);
    for (int i = 0; i < curve.KnotCount(); ++i) curve.SetKnot(i, i / 2);
    for (int k = 0; k <= pieces; ++k) {
        curve.SetCV(2 * k, ON_3dPoint(radius * std::cos(angles[k]), radius * std::sin(angles[k]), 0));
        if (k == pieces) break;
        const double half = 0.5 * (angles[k + 1] - angles[k]);
        const double middle = angles[k] + half;
        const double w = std::cos(half);
        curve.SetCV(2 * k + 1, ON_4dPoint(radius * std::cos(middle), radius * std::sin(middle), 0, w));
    }
    return curve;
}

}  // namespace

TEST(TLVCurveLine, CollinearRowIsTheSegmentFromItsFirstToItsLastPoint) {
    const ON_3dPoint start(1, 2, 3);
    const ON_3dVector direction(2, -1, 0.5);
    Points row;
    for (double s : {0.0, 0.1, 0.5, 0.6, 1.7, 2.0, 3.5, 4.0}) row.push_back(start + s * direction);
    const ON_NurbsCurve curve = FitRow(row);
    ON_Line line;
    ASSERT_EQ(TLVCurve::IsLine(&curve, line), 1);
    EXPECT_LE(line.from.DistanceTo(row.front()), 1e-12);
    EXPECT_LE(line.to.DistanceTo(row.back()), 1e-12);
    ExpectKinds(curve, {1, 0, 0, 0});
}

TEST(TLVCurveLine, PointOffTheLineByLessThanTheToleranceStillALine) {
    Points straight;
    for (int i = 0; i < 12; ++i) straight.push_back(ON_3dPoint(3.0 * i, 1.0 * i, -2.0));
    const ON_NurbsCurve unmoved = FitRow(straight);
    const double tolerance = TLVCurve::Tolerance(&unmoved);
    ASSERT_GT(tolerance, 0.0);
    const struct {
        double offset;  // in tolerances, perpendicular to the line
        int isLine;
    } cases[] = {{0.5, 1}, {2.0, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.offset);
        Points row = straight;
        row[6].z += test.offset * tolerance;
        const ON_NurbsCurve curve = FitRow(row);
        ON_Line line;
        EXPECT_EQ(TLVCurve::IsLine(&curve, line), test.isLine);
    }
}

TEST(TLVCurveLine, CurveTurningBackAlongTheLineIsNotALine) {
    const ON_NurbsCurve back = DegreeOneCurve({ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0), ON_3dPoint(5, 0, 0)});
    ON_Line line;
    EXPECT_EQ(TLVCurve::IsLine(&back, line), 0);
    ExpectKinds(back, {0, 0, 0, 1});
}

// Points on a circle give the circle however few they are: the cubic through
// them strays from it between them, but by far less than their chords.
TEST(TLVCurveCircle, TurntableRingIsItsCircleHoweverFewItsPoints) {
    const ON_Plane plane = TiltedPlane(ON_3dPoint(40, -7, 12));
    const double radius = 25.0;
    for (const int points : {4, 8, 12, 24, 36, 360}) {
        SCOPED_TRACE(points);
        const Points ring = Ring(plane, radius, points);
        const ON_NurbsCurve curve = FitRow(ring);
        ASSERT_TRUE(curve.IsPeriodic());
        ON_Circle circle;
        ASSERT_EQ(TLVCurve::IsCircle(&curve, circle), 1);
        const double tolerance = TLVCurve::Tolerance(&curve);
        EXPECT_LE(circle.Center().DistanceTo(plane.origin), tolerance);
        EXPECT_NEAR(circle.Radius(), radius, tolerance);
        // The ring runs counter-clockwise about the plane's normal.
        EXPECT_NEAR(circle.Normal() * plane.zaxis, 1.0, 1e-9);
        EXPECT_LE(circle.PointAt(0.0).DistanceTo(ring.front()), tolerance);
        ExpectKinds(curve, {0, 1, 0, 0});
        // The polygon through the same points runs along their chords: no circle.
        if (points <= 36) ExpectKinds(DegreeOneCurve(ring), {0, 0, 0, 1});
    }
}

TEST(TLVCurveCircle, ClockwiseRingGetsTheOppositeNormal) {
    const ON_Plane plane = TiltedPlane(ON_3dPoint(0, 0, 5));
    Points ring = CirclePoints(plane, 10.0, 0.0, -ON_2PI / 40, 40);
    ring.push_back(ring.front());
    const ON_NurbsCurve curve = FitRow(ring);
    ON_Circle circle;
    ASSERT_EQ(TLVCurve::IsCircle(&curve, circle), 1);
    EXPECT_NEAR(circle.Normal() * plane.zaxis, -1.0, 1e-9);
    // Counter-clockwise about the normal found, the circle runs as the ring.
    const double quarter = ON_PI / 2.0;
    EXPECT_LE(circle.PointAt(quarter).DistanceTo(ring[10]), TLVCurve::Tolerance(&curve));
}

TEST(TLVCurveCircle, PointOffTheCircleDecidesOnEitherSideOfTheTolerance) {
    const ON_Plane plane = TiltedPlane(ON_3dPoint(3, 4, 5));
    const Points ring = Ring(plane, 8.0, 48);
    const ON_NurbsCurve unmoved = FitRow(ring);
    const double tolerance = TLVCurve::Tolerance(&unmoved);
    const struct {
        double offset;  // in tolerances, radially outward
        int isCircle;
    } cases[] = {{0.5, 1}, {3.0, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.offset);
        Points row = ring;
        PushOutward(row, 17, plane.origin, test.offset * tolerance);
        const ON_NurbsCurve curve = FitRow(row);
        ON_Circle circle;
        EXPECT_EQ(TLVCurve::IsCircle(&curve, circle), test.isCircle);
    }
}

TEST(TLVCurveCircle, NoisyScanRingIsASpline) {
    const ON_Plane plane = TiltedPlane(ON_3dPoint(0, 0, 0));
    const double radius = 50.0;
    Points ring = WithNoise(Ring(plane, radius, 180), 1e-3 * 2.0 * radius, 7);
    ring.back() = ring.front();
    const ON_NurbsCurve curve = FitRow(ring);
    ASSERT_TRUE(curve.IsPeriodic());
    ExpectKinds(curve, kSpline);
}

TEST(TLVCurveCircle, ExactRationalCircleIsRecognised) {
    // The rational quadratic circle of radius 2 about (1, 1, 0): 9 control
    // points on the square around it, corner weights 1/sqrt(2).
    const double w = std::sqrt(0.5);
    const double corners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    ON_NurbsCurve curve(3, true, 3, 9);
    const double knots[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (int i = 0; i < curve.KnotCount(); ++i) curve.SetKnot(i, knots[i]);
    for (int i = 0; i < 9; ++i) {
        const double weight = (i % 2 == 1) ? w : 1.0;
        curve.SetCV(i, ON_4dPoint((1 + 2 * corners[i][0]) * weight, (1 + 2 * corners[i][1]) * weight, 0, weight));
    }
    ASSERT_TRUE(curve.IsValid());
    ON_Circle circle;
    ASSERT_EQ(TLVCurve::IsCircle(&curve, circle), 1);
    EXPECT_NEAR(circle.Radius(), 2.0, 1e-12);
    EXPECT_LE(circle.Center().DistanceTo(ON_3dPoint(1, 1, 0)), 1e-12);
    EXPECT_NEAR(circle.Normal().z, 1.0, 1e-12);
}

TEST(TLVCurveArc, CylinderSectionRowIsAnArcAndItsAxisColumnsAreLines) {
    // A height-grid over half of a cylinder lying along y: each row runs
    // across the curvature, from 150 degrees over the top to 30 degrees.
    const double radius = 40.0;
    const double z0 = -12.0;
    const int rows = 6;
    const int columns = 41;
    const double x0 = -radius * std::cos(ON_PI / 6.0);
    const double dx = -2.0 * x0 / (columns - 1);
    ON_3dPointArray grid;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double x = x0 + c * dx;
            grid.Append(ON_3dPoint(x, 5.0 + 2.5 * r, z0 + std::sqrt(radius * radius - x * x)));
        }
    }
    ON_ClassArray<ON_NurbsCurve> first, second;
    ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(rows, columns, grid, first, second), 1);
    ASSERT_EQ(first.Count(), rows);
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        const ON_NurbsCurve& row = first[r];
        const double tolerance = TLVCurve::Tolerance(&row);
        const double y = 5.0 + 2.5 * r;
        ON_Arc arc;
        ASSERT_EQ(TLVCurve::IsArc(&row, arc), 1);
        EXPECT_LE(arc.Center().DistanceTo(ON_3dPoint(0, y, z0)), tolerance);
        EXPECT_NEAR(arc.Radius(), radius, tolerance);
        EXPECT_NEAR(arc.AngleRadians(), 2.0 * ON_PI / 3.0, tolerance / radius);
        EXPECT_EQ(arc.m_angle[0], 0.0);
        EXPECT_LE(arc.StartPoint().DistanceTo(grid[r * columns]), tolerance);
        EXPECT_LE(arc.EndPoint().DistanceTo(grid[r * columns + columns - 1]), tolerance);
        EXPECT_LE(arc.MidPoint().DistanceTo(ON_3dPoint(0, y, z0 + radius)), tolerance);
        // Over the top from -x to +x is counter-clockwise about +y.
        EXPECT_NEAR(arc.Normal().y, 1.0, 1e-9);
        ExpectKinds(row, {0, 0, 1, 0});
    }
    ASSERT_EQ(second.Count(), columns);
    for (int c = 0; c < columns; ++c) ExpectKinds(second[c], {1, 0, 0, 0});
}

TEST(TLVCurveArc, ClockwiseArcIsTurnedToRunCounterClockwise) {
    const double radius = 6.0;
    // From 90 degrees down to 0 degrees in the world XY plane, clockwise.
    const Points row = CirclePoints(ON_Plane::World_xy, radius, ON_PI / 2.0, -(ON_PI / 2.0) / 30, 31);
    const ON_NurbsCurve curve = FitRow(row);
    const double tolerance = TLVCurve::Tolerance(&curve);
    ON_Arc arc;
    ASSERT_EQ(TLVCurve::IsArc(&curve, arc), 1);
    EXPECT_NEAR(arc.Normal().z, -1.0, 1e-12);
    EXPECT_NEAR(arc.AngleRadians(), ON_PI / 2.0, tolerance / radius);
    EXPECT_LE(arc.StartPoint().DistanceTo(ON_3dPoint(0, radius, 0)), tolerance);
    EXPECT_LE(arc.EndPoint().DistanceTo(ON_3dPoint(radius, 0, 0)), tolerance);
    const double half = radius * std::sqrt(0.5);
    EXPECT_LE(arc.MidPoint().DistanceTo(ON_3dPoint(half, half, 0)), tolerance);
}

TEST(TLVCurveArc, SweepBeyondHalfATurnIsKept) {
    const ON_Plane plane = TiltedPlane(ON_3dPoint(-3, 9, 1));
    const double sweep = ON_2PI * 300.0 / 360.0;
    const double radius = 4.0;
    const Points row = CirclePoints(plane, radius, 1.0, sweep / 50, 51);
    const ON_NurbsCurve curve = FitRow(row);
    ON_Arc arc;
    ASSERT_EQ(TLVCurve::IsArc(&curve, arc), 1);
    EXPECT_NEAR(arc.AngleRadians(), sweep, TLVCurve::Tolerance(&curve) / radius);
    EXPECT_NEAR(arc.Normal() * plane.zaxis, 1.0, 1e-9);
    EXPECT_LE(arc.EndPoint().DistanceTo(row.back()), TLVCurve::Tolerance(&curve));
    ExpectKinds(curve, {0, 0, 1, 0});
}

TEST(TLVCurveArc, PointOffTheArcDecidesOnEitherSideOfTheTolerance) {
    const ON_Plane plane = TiltedPlane(ON_3dPoint(0, 0, 0));
    const Points section = CirclePoints(plane, 20.0, 0.3, 0.05, 31);
    const ON_NurbsCurve unmoved = FitRow(section);
    const double tolerance = TLVCurve::Tolerance(&unmoved);
    const struct {
        double offset;  // in tolerances, radially outward
        int isArc;
    } cases[] = {{0.5, 1}, {3.0, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.offset);
        Points row = section;
        PushOutward(row, 15, plane.origin, test.offset * tolerance);
        const ON_NurbsCurve curve = FitRow(row);
        ON_Arc arc;
        EXPECT_EQ(TLVCurve::IsArc(&curve, arc), test.isArc);
    }
}

TEST(TLVCurveArc, CurveOnTheCircleMustKeepGoingOneWay) {
    const double q = ON_PI / 2.0;
    const struct {
        const char* name;
        std::vector<double> angles;
        Kinds kinds;
    } cases[] = {
        {"quarter and a half", {0.0, q, 1.5 * q}, {0, 0, 1, 0}},
        {"quarter, then back by half of it", {0.0, q, 0.5 * q}, kSpline},
        {"once around", {0.0, q, 2 * q, 3 * q, 4 * q}, {0, 1, 0, 0}},
        {"twice around", {0.0, q, 2 * q, 3 * q, 4 * q, 5 * q, 6 * q, 7 * q, 8 * q}, kSpline},
        {"out and back", {0.0, q, 0.0}, kSpline},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ON_NurbsCurve curve = CircleRun(3.0, test.angles);
        ASSERT_TRUE(curve.IsValid());
        ExpectKinds(curve, test.kinds);
    }
}

TEST(TLVCurveArc, NoisyScanRowIsASpline) {
    const Points section = CirclePoints(TiltedPlane(ON_3dPoint(0, 0, 0)), 20.0, 0.3, 0.02, 100);
    const ON_NurbsCurve curve = FitRow(WithNoise(section, 1e-3 * Extent(section), 11));
    ExpectKinds(curve, kSpline);
}

TEST(TLVCurvePolyline, DegreeOneCurveIsThePolylineOfItsControlPoints) {
    const Points zigzag = {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(2, 0, 1), ON_3dPoint(3, 1, 1)};
    const ON_NurbsCurve curve = DegreeOneCurve(zigzag);
    ON_Polyline polyline;
    ASSERT_EQ(TLVCurve::IsPolyline(&curve, polyline), 1);
    ASSERT_EQ(polyline.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(polyline[i], zigzag[i]);
    ExpectKinds(curve, {0, 0, 0, 1});
}

TEST(TLVCurvePolyline, ClosedDegreeOneCurveEndsExactlyOnItsFirstPoint) {
    // The last control point differs from the first only by rounding.
    const Points square = {ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0), ON_3dPoint(4, 4, 0), ON_3dPoint(0, 4, 0),
                           ON_3dPoint(1e-14, 0, 0)};
    const ON_NurbsCurve curve = DegreeOneCurve(square);
    ASSERT_TRUE(curve.IsClosed());
    ON_Polyline polyline;
    ASSERT_EQ(TLVCurve::IsPolyline(&curve, polyline), 1);
    ASSERT_EQ(polyline.Count(), 5);
    EXPECT_EQ(polyline[4], polyline[0]);
    EXPECT_TRUE(polyline.IsClosed());
    ExpectKinds(curve, {0, 0, 0, 1});
}

TEST(TLVCurvePolyline, RefusesOtherDegreesRepeatedKnotsAndSinglePoints) {
    const Points zigzag = {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(2, 0, 1), ON_3dPoint(3, 1, 1)};
    ON_NurbsCurve repeated = DegreeOneCurve(zigzag);
    repeated.SetKnot(2, repeated.Knot(1));
    const ON_3dPoint p(2, 2, 2);
    const struct {
        const char* name;
        ON_NurbsCurve curve;
    } cases[] = {
        {"cubic", FitRow(zigzag)},
        {"repeated knot", repeated},
        {"one point", DegreeOneCurve({p, p, p})},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ON_Polyline polyline;
        EXPECT_EQ(TLVCurve::IsPolyline(&test.curve, polyline), 0);
        EXPECT_EQ(polyline.Count(), 0);
    }
}

TEST(TLVCurve, NullAndEmptyCurvesAreRefusedAndShapesLeftAlone) {
    const ON_NurbsCurve empty;
    const ON_3dPoint p(2, 2, 2);
    const ON_NurbsCurve point = DegreeOneCurve({p, p, p});
    for (const ON_Curve* curve : {static_cast<const ON_Curve*>(nullptr), static_cast<const ON_Curve*>(&empty),
                                  static_cast<const ON_Curve*>(&point)}) {
        ON_Line line(ON_3dPoint(1, 2, 3), ON_3dPoint(4, 5, 6));
        ON_Circle circle(ON_3dPoint(7, 8, 9), 3.0);
        ON_Arc arc(ON_3dPoint(1, 1, 1), 2.0, 1.0);
        ON_Polyline polyline;
        polyline.Append(p);
        EXPECT_EQ(TLVCurve::IsLine(curve, line), 0);
        EXPECT_EQ(TLVCurve::IsCircle(curve, circle), 0);
        EXPECT_EQ(TLVCurve::IsArc(curve, arc), 0);
        EXPECT_EQ(TLVCurve::IsPolyline(curve, polyline), 0);
        EXPECT_EQ(line, ON_Line(ON_3dPoint(1, 2, 3), ON_3dPoint(4, 5, 6)));
        EXPECT_EQ(circle.Center(), ON_3dPoint(7, 8, 9));
        EXPECT_EQ(arc.Radius(), 2.0);
        EXPECT_EQ(polyline.Count(), 1);
    }
}

TEST(TLVCurveGrid, TurntableScanRowsAreCirclesStraightProfilesLinesCurvedProfilesSplines) {
    // Rings of 36 points at 8 heights: a cylinder (straight profile) and a
    // vase (radius varying with height).
    const int rows = 8;
    const int distinct = 36;
    for (bool vase : {false, true}) {
        SCOPED_TRACE(vase ? "vase" : "cylinder");
        ON_3dPointArray grid;
        for (int r = 0; r < rows; ++r) {
            const double radius = vase ? 30.0 + 5.0 * std::sin(0.6 * r) : 30.0;
            for (int c = 0; c <= distinct; ++c) {
                const double a = ON_2PI * (c % distinct) / distinct;
                grid.Append(ON_3dPoint(radius * std::cos(a), radius * std::sin(a), 4.0 * r));
            }
        }
        ON_ClassArray<ON_NurbsCurve> first, second;
        ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(rows, distinct + 1, grid, first, second), 1);
        ASSERT_EQ(first.Count(), rows);
        for (int r = 0; r < rows; ++r) ExpectKinds(first[r], {0, 1, 0, 0});
        ASSERT_EQ(second.Count(), distinct);
        for (int c = 0; c < distinct; ++c) ExpectKinds(second[c], vase ? kSpline : Kinds{1, 0, 0, 0});
    }
}

// A turntable grid of two rings of 12 points (13 columns, the first point
// repeated) with points missing from the first ring: each ring is classified
// as in a complete grid. The gapped ring's run, which goes on across the
// seam, is an arc; the complete ring a circle; every column of two present
// points a line.
TEST(TLVCurveGrid, RingsOfAGridWithHolesAreArcsCirclesAndLinesAsInACompleteGrid) {
    const int ring = 12;
    const double radius = 40.0;
    auto grid = [&](const std::vector<int>& missing) {
        ON_3dPointArray points;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c <= ring; ++c) {
                const double a = ON_2PI * (c % ring) / ring;
                points.Append(ON_3dPoint(500000.0 + radius * std::cos(a), 5400000.0 + radius * std::sin(a), 7.0 * r));
            }
        for (int c : missing) points[c] = ON_3dPoint::UnsetPoint;
        return points;
    };
    const struct {
        const char* name;
        std::vector<int> missing;  // columns of the first ring
        int lines;                 // columns of two present points
        double sweep;              // of the first ring's arc, in steps of the ring
    } cases[] = {
        {"complete", {}, 12, 0},
        {"two neighbours missing", {3, 4}, 10, 9},
        {"the seam point missing, first and closing column alike", {0, 12}, 11, 10},
        {"the closing column and the next point missing", {12, 1}, 11, 10},
        {"the first column and the one before the closing column missing", {0, 11}, 11, 10},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ON_ClassArray<ON_NurbsCurve> first, second;
        ASSERT_EQ(TLVPoint::PointMatrixToNurbsCurves(2, ring + 1, grid(test.missing), first, second), 1);
        ASSERT_EQ(first.Count(), 2);
        ON_Circle circle;
        ASSERT_EQ(TLVCurve::IsCircle(&first[1], circle), 1);
        EXPECT_NEAR(circle.Radius(), radius, 1e-6);
        if (test.sweep == 0) {
            ExpectKinds(first[0], {0, 1, 0, 0});
        } else {
            ExpectKinds(first[0], {0, 0, 1, 0});
            ON_Arc arc;
            ASSERT_EQ(TLVCurve::IsArc(&first[0], arc), 1);
            EXPECT_NEAR(arc.Radius(), radius, 1e-6);
            EXPECT_NEAR(arc.AngleRadians(), test.sweep * ON_2PI / ring, 1e-9);
        }
        ASSERT_EQ(second.Count(), test.lines);
        // Two points: a segment, which is a polyline too; the line comes first.
        for (int c = 0; c < second.Count(); ++c) ExpectKinds(second[c], {1, 0, 0, 1});
    }
}

namespace {

// How close a fitted shape comes to exact input: 1e-12 of its size, plus a
// few units in the last place of its coordinates (a scan far from the origin
// holds its points only to those).
double ExactTolerance(double size, const ON_3dPoint& where) {
    const double magnitude = std::max({std::fabs(where.x), std::fabs(where.y), std::fabs(where.z), size});
    return 1e-12 * size + 16.0 * magnitude * ON_EPSILON;
}

}  // namespace

// Rows whose points lie on a circle or a line give that shape exactly (the
// fit goes through the points the curve was interpolated through, not the
// curve between them), near the origin and at georeferenced coordinates.
TEST(TLVCurveExact, RingsSectionsAndLinesComeOutExact) {
    const ON_3dPoint places[] = {ON_3dPoint(0, 0, 0), ON_3dPoint(512345.678, 5401234.567, 300.0)};
    for (const ON_3dPoint& place : places) {
        SCOPED_TRACE(place.x);
        {
            // A turntable ring of radius 30 in a tilted plane, 36 steps.
            const ON_Plane plane = TiltedPlane(place + ON_3dVector(1.5, -2.0, 0.25));
            const Points ring = Ring(plane, 30.0, 36);
            const ON_NurbsCurve curve = FitRow(ring);
            const double tolerance = ExactTolerance(60.0, place);
            ON_Circle circle;
            ASSERT_EQ(TLVCurve::IsCircle(&curve, circle), 1);
            EXPECT_NEAR(circle.Radius(), 30.0, tolerance);
            EXPECT_LE(circle.Center().DistanceTo(plane.origin), tolerance);
            EXPECT_LE(circle.PointAt(0.0).DistanceTo(ring.front()), tolerance);
            EXPECT_NEAR(circle.Normal() * plane.zaxis, 1.0, 1e-12);
        }
        {
            // A cylinder section of radius 40: from 150 degrees over the top
            // to 30 degrees, 25 points, in a vertical plane.
            const ON_Plane plane(place, ON_3dVector(1, 0, 0), ON_3dVector(0, 0, 1));
            const Points section = CirclePoints(plane, 40.0, 5.0 * ON_PI / 6.0, -ON_PI / 36.0, 25);
            const ON_NurbsCurve curve = FitRow(section);
            const double tolerance = ExactTolerance(80.0, place);
            ON_Arc arc;
            ASSERT_EQ(TLVCurve::IsArc(&curve, arc), 1);
            EXPECT_NEAR(arc.Radius(), 40.0, tolerance);
            EXPECT_LE(arc.Center().DistanceTo(place), tolerance);
            EXPECT_LE(arc.StartPoint().DistanceTo(section.front()), tolerance);
            EXPECT_LE(arc.EndPoint().DistanceTo(section.back()), tolerance);
            EXPECT_NEAR(arc.AngleRadians(), 2.0 * ON_PI / 3.0, tolerance / 40.0);
        }
        {
            // A straight profile: the line from its first point to its last,
            // to the last digit.
            Points profile;
            for (int i = 0; i < 12; ++i) profile.push_back(place + ON_3dVector(0.01 * i, 0.0, 0.003 * i));
            const ON_NurbsCurve curve = FitRow(profile);
            ON_Line line;
            ASSERT_EQ(TLVCurve::IsLine(&curve, line), 1);
            EXPECT_EQ(line.from, profile.front());
            EXPECT_EQ(line.to, profile.back());
        }
    }
}

// Every point a fitted row passes through lies on it at one of its knots
// (all but the second and the last but one of an open row).
TEST(TLVCurveExact, FittedRowsMeetTheirPointsAtTheirKnots) {
    const Points open = CirclePoints(TiltedPlane(ON_3dPoint(7, 8, 9)), 20.0, 0.3, 0.05, 31);
    const ON_NurbsCurve curve = FitRow(open);
    ASSERT_EQ(curve.Degree(), 3);
    const std::vector<double> parameters = ChordParameters(open);
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (i == 1 || i + 2 == open.size()) continue;
        bool isKnot = false;
        for (int k = 0; k < curve.KnotCount(); ++k) isKnot = isKnot || curve.Knot(k) == parameters[i];
        EXPECT_TRUE(isKnot) << i;
        EXPECT_LE(curve.PointAt(parameters[i]).DistanceTo(open[i]), 1e-12 * 40.0) << i;
    }
}
