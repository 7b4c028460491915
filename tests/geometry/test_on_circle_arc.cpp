/*
 * Checks planes, circles and arcs against positions worked out by hand. The three build on one
 * another: a plane supplies origin and axes, a circle adds a radius, and an arc adds an interval
 * of angles measured from the plane's x axis towards its y axis. Circles and arcs are also fitted
 * through three points, where the order of the points decides start and direction. Input that
 * fixes no shape, such as points in one line, must give an object that reports itself invalid.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "opennurbs.h"

namespace {

void ExpectNear(const ON_3dPoint& a, const ON_3dPoint& b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(OnPlane, FrameIsOrthonormalisedFromItsDirections) {
    // The second direction is deliberately not square to the first: taking away its part along x
    // turns (5, 3, 0) into (0, 3, 0), which becomes (0, 1, 0) at unit length.
    const ON_Plane plane(ON_3dPoint(1, 2, 3), ON_3dVector(2, 0, 0), ON_3dVector(5, 3, 0));
    ASSERT_TRUE(plane.IsValid());
    EXPECT_EQ(plane.xaxis, ON_3dVector(1, 0, 0));
    EXPECT_EQ(plane.yaxis, ON_3dVector(0, 1, 0));
    EXPECT_EQ(plane.zaxis, ON_3dVector(0, 0, 1));
    // Two steps along x and three along y from the origin: 1 + 2, 2 + 3, and z unchanged.
    ExpectNear(plane.PointAt(2, 3), ON_3dPoint(3, 5, 3));
    EXPECT_FALSE(ON_Plane(ON_3dPoint(), ON_3dVector(1, 0, 0), ON_3dVector(2, 0, 0)).IsValid());
    const ON_Plane tilted(ON_3dPoint(), ON_3dVector(1, 1, 1));
    EXPECT_TRUE(tilted.IsValid());
    // The product reaches the full length of (1, 1, 1) only if the normal has unit length and
    // points the same way.
    EXPECT_NEAR(tilted.zaxis * ON_3dVector(1, 1, 1), std::sqrt(3.0), 1e-12);
}

TEST(OnCircle, ThroughThreePointsStartsAtTheFirst) {
    // The points lie to the right of, above and to the left of the centre (1, 1, 5), each at
    // distance 2.
    const ON_3dPoint P(3, 1, 5), Q(1, 3, 5), R(-1, 1, 5);
    const ON_Circle circle(P, Q, R);
    ASSERT_TRUE(circle.IsValid());
    ExpectNear(circle.Center(), ON_3dPoint(1, 1, 5));
    EXPECT_NEAR(circle.Radius(), 2.0, 1e-12);
    ExpectNear(circle.PointAt(0.0), P);
    ExpectNear(circle.PointAt(ON_PI / 2), Q);  // P, Q, R run counter-clockwise
    ExpectNear(ON_3dPoint(circle.Normal()), ON_3dPoint(0, 0, 1));
    EXPECT_FALSE(ON_Circle(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1), ON_3dPoint(2, 2, 2)).IsValid());
}

TEST(OnArc, StartPointAndSweepFollowTheAngleInterval) {
    ON_Plane plane;
    plane.origin = ON_3dPoint(10, 20, 0);
    // The sweep is 2/3 - 1/6 = 1/2 of pi, and the middle angle is half of 1/6 + 2/3, that is 5/12
    // of pi.
    const ON_Arc arc(ON_Circle(plane, 2.0), ON_Interval(ON_PI / 6, 2 * ON_PI / 3));
    ExpectNear(arc.StartPoint(), ON_3dPoint(10 + 2 * std::cos(ON_PI / 6), 20 + 2 * std::sin(ON_PI / 6), 0));
    ExpectNear(arc.EndPoint(), ON_3dPoint(10 + 2 * std::cos(2 * ON_PI / 3), 20 + 2 * std::sin(2 * ON_PI / 3), 0));
    ExpectNear(arc.MidPoint(), ON_3dPoint(10 + 2 * std::cos(5 * ON_PI / 12), 20 + 2 * std::sin(5 * ON_PI / 12), 0));
    EXPECT_DOUBLE_EQ(arc.AngleRadians(), ON_PI / 2);
    EXPECT_EQ(arc.AngleDomain(), ON_Interval(ON_PI / 6, 2 * ON_PI / 3));
    EXPECT_FALSE(arc.IsCircle());

    // With the plane's x axis along world Y, angle 0 lies on the +Y side.
    const ON_Plane turned(ON_3dPoint(), ON_3dVector(0, 1, 0), ON_3dVector(-1, 0, 0));
    const ON_Arc quarter(ON_Circle(turned, 1.0), ON_Interval(0, ON_PI / 2));
    ExpectNear(quarter.StartPoint(), ON_3dPoint(0, 1, 0));
    ExpectNear(quarter.EndPoint(), ON_3dPoint(-1, 0, 0));
}

TEST(OnArc, IsCircleWhenTheSweepIsTwoPiWithinZeroTolerance) {
    struct Case {
        double start;
        double end;
        bool circle;
    };
    // Half of 1e-12 off a full turn still counts as a circle; 1e-9 off, either way, does not.
    const Case cases[] = {
        {0.0, ON_2PI, true},           {1.0, 1.0 + ON_2PI, true},   {0.0, ON_2PI + 0.5e-12, true},
        {0.0, ON_2PI - 0.5e-12, true}, {0.0, ON_2PI + 1e-9, false}, {0.0, ON_2PI - 1e-9, false},
        {ON_2PI, 0.0, true},  // absolute sweep
        {0.0, ON_PI, false},
    };
    for (const Case& c : cases) {
        ON_Arc arc;
        arc.m_angle.Set(c.start, c.end);
        EXPECT_EQ(arc.IsCircle(), c.circle) << c.start << " .. " << c.end;
    }
    EXPECT_TRUE(ON_Arc().IsCircle());
}

TEST(OnArc, ThroughThreePointsRunsFromFirstToLast) {
    const ON_3dPoint P(1, 0, 0), Q(0, 1, 0), R(-1, 0, 0);
    const ON_Arc arc(P, Q, R);
    ASSERT_TRUE(arc.IsValid());
    ExpectNear(arc.StartPoint(), P);
    ExpectNear(arc.EndPoint(), R);
    ExpectNear(arc.MidPoint(), Q);
    EXPECT_NEAR(arc.AngleRadians(), ON_PI, 1e-12);

    // Going the long way round: the arc passes through Q below the chord.
    const ON_Arc major(P, ON_3dPoint(0, -1, 0), ON_3dPoint(0, 1, 0));
    ASSERT_TRUE(major.IsValid());
    EXPECT_NEAR(major.AngleRadians(), 3 * ON_PI / 2, 1e-12);
    ExpectNear(major.EndPoint(), ON_3dPoint(0, 1, 0));
}
