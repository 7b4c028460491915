/*
 * Checks openNURBS points, vectors, lines and polylines against results that can be worked out by
 * hand. The corners of a unit square feed the polyline tests through a helper that appends a list
 * of points in order. Closure is tested by a table of cases whose names are printed when a row
 * fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "opennurbs.h"

namespace {

ON_Polyline MakePolyline(std::initializer_list<ON_3dPoint> points) {
    ON_Polyline p;
    for (const ON_3dPoint& q : points) p.Append(q);
    return p;
}

const ON_3dPoint A(0, 0, 0);
const ON_3dPoint B(1, 0, 0);
const ON_3dPoint C(1, 1, 0);
const ON_3dPoint D(0, 1, 0);

}  // namespace

TEST(OnPolyline, IsClosedFollowsTheOpenNurbsRule) {
    struct Case {
        const char* name;
        ON_Polyline points;
        double tolerance;
        bool closed;
    };
    const ON_3dPoint A_near(1e-9, 0, 0);
    // Closure takes four points or more, ends that agree within the tolerance, and an inner point
    // away from them. A,B,A has too few points, and A,A,A,A never leaves its start.
    const Case cases[] = {
        {"A,B,C,A", MakePolyline({A, B, C, A}), 0.0, true},
        {"A,B,C,D,A", MakePolyline({A, B, C, D, A}), 0.0, true},
        {"A,B,A (three points)", MakePolyline({A, B, A}), 0.0, false},
        {"A,A,A,A (all coincide)", MakePolyline({A, A, A, A}), 0.0, false},
        {"A,B,B,A", MakePolyline({A, B, B, A}), 0.0, true},
        {"A,B,C,D (open)", MakePolyline({A, B, C, D}), 0.0, false},
        {"last off by 1e-9, exact", MakePolyline({A, B, C, A_near}), 0.0, false},
        {"last off by 1e-9, tolerance 1e-6", MakePolyline({A, B, C, A_near}), 1e-6, true},
        {"inner points within tolerance", MakePolyline({A, A_near, A_near, A}), 1e-6, false},
        {"empty", ON_Polyline(), 0.0, false},
        {"one point", MakePolyline({A}), 0.0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.points.IsClosed(c.tolerance), c.closed) << c.name;
}

TEST(OnPolyline, CountsSegmentsAndLength) {
    const ON_Polyline p = MakePolyline({A, B, C, A});
    EXPECT_EQ(p.PointCount(), 4);
    EXPECT_EQ(p.SegmentCount(), 3);
    // A to B and B to C are 1 each, and the diagonal C to A is the square root of 2.
    EXPECT_DOUBLE_EQ(p.Length(), 2.0 + std::sqrt(2.0));
    EXPECT_EQ(p.Segment(1), ON_Line(B, C));
    // Points less one would give -1 here, so the empty polyline needs its own answer of 0.
    EXPECT_EQ(ON_Polyline().SegmentCount(), 0);
    EXPECT_EQ(MakePolyline({A}).SegmentCount(), 0);
}

TEST(OnLine, LengthPointAtAndDistance) {
    const ON_Line line(ON_3dPoint(1, 2, 3), ON_3dPoint(4, 6, 3));
    EXPECT_DOUBLE_EQ(line.Length(), 5.0);
    EXPECT_EQ(line.PointAt(0.0), line.from);
    EXPECT_EQ(line.PointAt(1.0), line.to);
    double t = -1;
    // The direction is (3, 4, 0) and the point lies 7 straight above the end, so the foot of the
    // perpendicular is at t = 1.
    ASSERT_TRUE(line.ClosestPointTo(ON_3dPoint(4, 6, 10), &t));
    EXPECT_DOUBLE_EQ(t, 1.0);
    // This point is on the line's extension at t = 2. The answer is 5 because the segment stops at
    // t = 1.
    EXPECT_DOUBLE_EQ(line.MinimumDistanceTo(ON_3dPoint(7, 10, 3)), 5.0);
    // A line of no length has no direction to project on.
    EXPECT_FALSE(ON_Line(A, A).ClosestPointTo(B, &t));
}

TEST(OnVector, UnitizeRefusesZeroAndCrossProductIsRightHanded) {
    ON_3dVector zero;
    EXPECT_FALSE(zero.Unitize());
    ON_3dVector v(3, 0, 4);
    ASSERT_TRUE(v.Unitize());
    EXPECT_DOUBLE_EQ(v.Length(), 1.0);
    EXPECT_EQ(ON_CrossProduct(ON_3dVector::XAxis, ON_3dVector::YAxis), ON_3dVector::ZAxis);
    EXPECT_DOUBLE_EQ(ON_DotProduct(ON_3dVector(1, 2, 3), ON_3dVector(4, 5, 6)), 32.0);
    // Squaring 1e200 overflows a double, so the length has to be scaled before the squares are
    // summed.
    EXPECT_DOUBLE_EQ(ON_3dVector(1e200, 1e200, 0).Length(), std::sqrt(2.0) * 1e200);
    const ON_3fPoint f(1.5f, 2.5f, 3.5f);
    const ON_3dPoint d = f;
    EXPECT_EQ(d, ON_3dPoint(1.5, 2.5, 3.5));
}
