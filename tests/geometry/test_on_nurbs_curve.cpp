/*
 * Checks ON_NurbsCurve against independent results: a textbook recursion for points, finite
 * differences for derivatives, the Bernstein form for a single-span cubic, and the unit circle for
 * a rational arc. The helpers rebuild the full knot vector from the curve's own knots, sum
 * weighted control vertices in homogeneous form and divide once at the end. The tests then cover
 * creation, closed and periodic detection, weight handling and deep copies. Expected values depend
 * on openNURBS storing one knot fewer at each end than the recursion needs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "opennurbs.h"

namespace {

// Cox-de Boor recursion on the full knot vector U (openNURBS knots with one
// more copy of each end knot); an independent reference for evaluation.
double Basis(const std::vector<double>& U, int i, int p, double t) {
    if (p == 0) {
        // The last nonempty span is closed on the right.
        const double last = U[U.size() - 1];
        // With U = 0,0,0,1,1,1 and t = 1 only i = 2 passes. The repeated end knots fail U[i] < t,
        // so the functions still sum to one at the end of the domain.
        if (t == last) return (U[i] < t && U[i + 1] == last) ? 1.0 : 0.0;
        return (U[i] <= t && t < U[i + 1]) ? 1.0 : 0.0;
    }
    // A term over a zero-width knot range stays 0, the usual convention for 0/0; without the tests
    // below, repeated knots would produce NaN.
    double a = 0.0, b = 0.0;
    if (U[i + p] != U[i]) a = (t - U[i]) / (U[i + p] - U[i]) * Basis(U, i, p - 1, t);
    if (U[i + p + 1] != U[i + 1]) b = (U[i + p + 1] - t) / (U[i + p + 1] - U[i + 1]) * Basis(U, i + 1, p - 1, t);
    return a + b;
}

// Padding both ends gives Basis the U[i + p + 1] it reads. For order 4 with 7 control vertices the
// 9 stored knots become 11, and the highest index read is 6 + 3 + 1 = 10.
ON_3dPoint ReferencePoint(const ON_NurbsCurve& c, double t) {
    std::vector<double> U;
    U.push_back(c.Knot(0));
    for (int i = 0; i < c.KnotCount(); ++i) U.push_back(c.Knot(i));
    U.push_back(c.Knot(c.KnotCount() - 1));
    double x = 0, y = 0, z = 0, w = 0;
    for (int i = 0; i < c.CVCount(); ++i) {
        const double N = Basis(U, i, c.Degree(), t);
        // The 4d form keeps x, y and z multiplied by the weight, so the sums can be divided by w
        // just once, after the loop.
        ON_4dPoint cv;
        c.GetCV(i, cv);
        x += N * cv.x;
        y += N * cv.y;
        z += N * cv.z;
        w += N * cv.w;
    }
    return {x / w, y / w, z / w};
}

void ExpectNear(const ON_3dPoint& a, const ON_3dPoint& b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Rational quadratic quarter of the unit circle from (1, 0) to (0, 1).
ON_NurbsCurve QuarterCircle() {
    ON_NurbsCurve c(3, true, 3, 3);
    const double w = std::sqrt(0.5);
    c.SetCV(0, ON_3dPoint(1, 0, 0));
    // Homogeneous form of the Euclidean point (1, 1, 0). At t = 0.5 the basis is 1/4, 1/2, 1/4, so
    // x = 0.6036 and w = 0.8536, which gives 0.7071.
    c.SetCV(1, ON_4dPoint(w, w, 0, w));
    c.SetCV(2, ON_3dPoint(0, 1, 0));
    const double knots[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) c.SetKnot(i, knots[i]);
    return c;
}

}  // namespace

TEST(OnNurbsCurve, CreateSizesKnotsAndControlVertices) {
    ON_NurbsCurve c;
    ASSERT_TRUE(c.Create(3, false, 4, 6));
    EXPECT_EQ(c.Order(), 4);
    EXPECT_EQ(c.Degree(), 3);
    EXPECT_EQ(c.CVCount(), 6);
    EXPECT_EQ(c.KnotCount(), 8);  // order + cv_count - 2
    EXPECT_EQ(c.CVSize(), 3);
    EXPECT_FALSE(c.IsRational());
    EXPECT_DOUBLE_EQ(c.Weight(2), 1.0);
    // The failed call also empties the curve, which held six control vertices before it.
    EXPECT_FALSE(c.Create(3, false, 4, 3));  // fewer CVs than the order
    EXPECT_EQ(c.CVCount(), 0);
    EXPECT_FALSE(c.Create(0, false, 2, 2));
}

TEST(OnNurbsCurve, RationalQuarterCircleLiesOnTheCircle) {
    const ON_NurbsCurve c = QuarterCircle();
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(c.Domain(), ON_Interval(0, 1));
    ON_3dPoint cv;
    ASSERT_TRUE(c.GetCV(1, cv));
    ExpectNear(cv, ON_3dPoint(1, 1, 0));  // Euclidean, not homogeneous
    EXPECT_DOUBLE_EQ(c.Weight(1), std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(c.Weight(0), 1.0);
    // The step 0.125 is exact in binary, so the loop reaches t = 1.0 itself and tests the closed
    // end of the domain.
    for (double t = 0.0; t <= 1.0; t += 0.125) {
        const ON_3dPoint p = c.PointAt(t);
        EXPECT_NEAR(ON_3dVector(p).Length(), 1.0, 1e-14) << t;
        EXPECT_NEAR(p.z, 0.0, 1e-15);
    }
    ExpectNear(c.PointAt(0.0), ON_3dPoint(1, 0, 0));
    ExpectNear(c.PointAt(1.0), ON_3dPoint(0, 1, 0));
    ExpectNear(c.PointAt(0.5), ON_3dPoint(std::sqrt(0.5), std::sqrt(0.5), 0));
    EXPECT_FALSE(c.IsClosed());
    EXPECT_FALSE(c.IsPeriodic());
}

TEST(OnNurbsCurve, EvaluationMatchesTheRecursiveDefinition) {
    // Cubic, non-uniform, with a double interior knot; rational with uneven weights.
    ON_NurbsCurve c(3, true, 4, 7);
    const double knots[] = {0, 0, 0, 1, 2.5, 2.5, 4, 4, 4};
    ASSERT_EQ(c.KnotCount(), 9);
    for (int i = 0; i < 9; ++i) c.SetKnot(i, knots[i]);
    for (int i = 0; i < 7; ++i) {
        const double w = 0.5 + 0.25 * i;
        // Coordinates are premultiplied by w, so the Euclidean points are (i, sin i, i % 3) with
        // weights from 0.5 to 2.0.
        c.SetCV(i, ON_4dPoint(i * w, std::sin(i) * w, (i % 3) * w, w));
    }
    ASSERT_TRUE(c.IsValid());
    for (double t = 0.0; t <= 4.0; t += 0.0625) ExpectNear(c.PointAt(t), ReferencePoint(c, t), 1e-12);

    // The derivative agrees with a central difference.
    for (double t : {0.3, 1.7, 2.4, 2.6, 3.9}) {
        ON_3dPoint p;
        ON_3dVector d;
        ASSERT_TRUE(c.Ev1Der(t, p, d));
        const double h = 1e-6;
        const ON_3dVector fd = (c.PointAt(t + h) - c.PointAt(t - h)) / (2 * h);
        EXPECT_NEAR(d.x, fd.x, 1e-6) << t;
        EXPECT_NEAR(d.y, fd.y, 1e-6) << t;
        EXPECT_NEAR(d.z, fd.z, 1e-6) << t;
    }
}

TEST(OnNurbsCurve, ClampedUniformCubicIsABezierCurve) {
    const ON_3dPoint P[] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}};
    ON_NurbsCurve c;
    ASSERT_TRUE(c.CreateClampedUniformNurbs(3, 4, 4, P));
    // Six knots, three 0s and three 1s, leave a single span, on which the cubic basis is the
    // Bernstein basis used below.
    for (int i = 0; i < c.KnotCount(); ++i) EXPECT_DOUBLE_EQ(c.Knot(i), i < 3 ? 0.0 : 1.0);
    for (double t = 0.0; t <= 1.0; t += 0.1) {
        const double s = 1 - t;
        const ON_3dPoint bezier = s * s * s * P[0] + 3 * s * s * t * P[1] + 3 * s * t * t * P[2] + t * t * t * P[3];
        ExpectNear(c.PointAt(t), bezier, 1e-14);
    }
}

TEST(OnNurbsCurve, PeriodicAndClosedTests) {
    const ON_3dPoint square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ON_NurbsCurve periodic;
    ASSERT_TRUE(periodic.CreatePeriodicUniformNurbs(3, 4, 4, square));
    // Four points plus degree 3 wrapped copies: control vertices 4, 5 and 6 repeat 0, 1 and 2.
    EXPECT_EQ(periodic.CVCount(), 7);
    EXPECT_TRUE(periodic.IsValid());
    EXPECT_TRUE(periodic.IsPeriodic());
    EXPECT_TRUE(periodic.IsClosed());
    ExpectNear(periodic.PointAtStart(), periodic.PointAtEnd());

    // A wrapped CV that no longer repeats its partner breaks periodicity.
    ON_NurbsCurve moved = periodic;
    // Control vertex 6 is the partner of 2. It influences the end point but not the start, so the
    // curve opens as well.
    moved.SetCV(6, ON_3dPoint(5, 5, 0));
    EXPECT_FALSE(moved.IsPeriodic());
    EXPECT_FALSE(moved.IsClosed());
    EXPECT_TRUE(periodic.IsPeriodic());  // the copy was deep

    // Uneven knot steps at one end break it as well.
    ON_NurbsCurve uneven = periodic;
    uneven.SetKnot(0, uneven.Knot(0) - 0.5);
    EXPECT_FALSE(uneven.IsPeriodic());

    // Clamped curve ending where it starts: closed, not periodic.
    const ON_3dPoint loop[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    ON_NurbsCurve clamped;
    ASSERT_TRUE(clamped.CreateClampedUniformNurbs(3, 4, 5, loop));
    EXPECT_TRUE(clamped.IsClosed());
    EXPECT_FALSE(clamped.IsPeriodic());

    // Degree 1 is never periodic; three CVs are never closed.
    ON_NurbsCurve polyline;
    ASSERT_TRUE(polyline.CreateClampedUniformNurbs(3, 2, 5, loop));
    EXPECT_FALSE(polyline.IsPeriodic());
    EXPECT_TRUE(polyline.IsClosed());
    const ON_3dPoint back[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    ASSERT_TRUE(polyline.CreateClampedUniformNurbs(3, 2, 3, back));
    EXPECT_FALSE(polyline.IsClosed());
}

TEST(OnNurbsCurve, HomogeneousControlVerticesAndCopies) {
    ON_NurbsCurve c(3, false, 2, 2);
    ASSERT_TRUE(c.SetCV(0, ON_4dPoint(2, 4, 6, 2)));  // non-rational: divided by w
    ON_3dPoint p;
    ASSERT_TRUE(c.GetCV(0, p));
    EXPECT_EQ(p, ON_3dPoint(1, 2, 3));
    // A zero weight has no Euclidean point to store in a non-rational curve, so the call is
    // refused.
    EXPECT_FALSE(c.SetCV(0, ON_4dPoint(1, 1, 1, 0)));
    EXPECT_FALSE(c.SetWeight(0, 2.0));
    EXPECT_FALSE(c.GetCV(5, p));

    ASSERT_TRUE(c.MakeRational());
    EXPECT_TRUE(c.IsRational());
    EXPECT_DOUBLE_EQ(c.Weight(0), 1.0);
    ASSERT_TRUE(c.SetWeight(0, 2.0));
    ASSERT_TRUE(c.GetCV(0, p));
    // SetWeight replaces only the weight and leaves the stored coordinates alone, so (1, 2, 3)
    // with weight 2 now reads as half of that.
    EXPECT_EQ(p, ON_3dPoint(0.5, 1, 1.5));

    ON_ClassArray<ON_NurbsCurve> curves;
    curves.Append(c);
    // The argument refers to an element of the array being grown, so the copy has to come out
    // right even if the storage moves.
    curves.Append(curves[0]);
    EXPECT_EQ(curves[1].Weight(0), 2.0);
    // Each copy needs its own control vertex storage; otherwise a write through one curve would
    // show up in the other.
    EXPECT_NE(curves[1].m_cv, c.m_cv);
    const ON_Curve* base = &curves[0];
    EXPECT_EQ(ON_NurbsCurve::Cast(base), &curves[0]);
}
