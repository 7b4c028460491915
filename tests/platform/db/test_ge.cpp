// Points, vectors and the angle measures curve output relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "cad/ge.h"

namespace {

// The expected angle is in radians, from 0 up to but not including a full turn.
struct AngleCase {
    const char* name;
    AcGeVector3d from, to, reference;
    double expected;
};

TEST(AcGeVector3d, AngleToWithReferenceIsCounterClockwiseAboutTheReference) {
    const double s = std::sqrt(0.5);
    // In the tilted row, from x to is (0, -s, s), the reference itself, hence a quarter turn. In
    // the last row the reference is not perpendicular to both vectors; it only decides the sense,
    // and as (0, 0, 1) and (0, 1, 1) point to the same side, the angle stays at a quarter turn.
    const AngleCase cases[] = {
        {"30 degrees in XY", {1, 0, 0}, {std::cos(M_PI / 6), std::sin(M_PI / 6), 0}, {0, 0, 1}, M_PI / 6},
        {"quarter turn to +Y", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, M_PI / 2},
        {"-Y is three quarters round", {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 3 * M_PI / 2},
        {"same direction", {0, 2, 0}, {0, 5, 0}, {0, 0, 1}, 0},
        {"opposite", {1, 0, 0}, {-3, 0, 0}, {0, 0, 1}, M_PI},
        // About -Z the sense turns: from -X, +Y is a quarter turn, -Y three.
        {"about -Z to +Y", {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, M_PI / 2},
        {"about -Z to -Y", {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, 3 * M_PI / 2},
        {"about +X from +Y to +Z", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, M_PI / 2},
        {"tilted plane", {1, 0, 0}, {0, s, s}, {0, -s, s}, M_PI / 2},
        {"reference not normal to the plane", {1, 0, 0}, {0, 1, 0}, {0, 1, 1}, M_PI / 2},
    };
    for (const AngleCase& c : cases) {
        const double angle = c.from.angleTo(c.to, c.reference);
        EXPECT_NEAR(angle, c.expected, 1e-12) << c.name;
        EXPECT_GE(angle, 0) << c.name;
        // Equal directions must give 0 and not a full turn, which a tiny negative angle could
        // become when wrapped.
        EXPECT_LT(angle, 2 * M_PI) << c.name;
    }
}

TEST(AcGeVector3d, AngleToWithoutReferenceIsUnsigned) {
    // The same pair gives three quarters of a turn about +Z in the table above; without a
    // reference there is no sense, and the smaller angle is returned.
    EXPECT_NEAR(AcGeVector3d(1, 0, 0).angleTo({0, -1, 0}), M_PI / 2, 1e-15);
    EXPECT_NEAR(AcGeVector3d(1, 0, 0).angleTo({-1, 0, 0}), M_PI, 1e-15);
    // Near-parallel vectors keep their small angle (acos would give 0).
    EXPECT_NEAR(AcGeVector3d(1, 0, 0).angleTo({1, 1e-9, 0}), 1e-9, 1e-20);
}

TEST(AcGeVector3d, NormalizeScalesToUnitLengthButLeavesZeroVectors) {
    AcGeVector3d v(3, 4, 0);
    v.normalize();
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    EXPECT_DOUBLE_EQ(v.length(), 1.0);

    AcGeVector3d zero;
    // Dividing by a length of 0 would turn the coordinates into NaN, so the vector has to stay as
    // it is.
    zero.normalize();
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    EXPECT_EQ(zero.z, 0);
    EXPECT_TRUE(zero.isZeroLength());

    // Below the vector tolerance a vector counts as zero and is kept.
    AcGeVector3d tiny(1e-14, 0, 0);
    tiny.normalize(AcGeContext::gTol);
    EXPECT_EQ(tiny.x, 1e-14);

    // A small vector above the tolerance is scaled.
    AcGeVector3d small(0, 0, -1e-6);
    EXPECT_DOUBLE_EQ(small.normal().z, -1.0);
}

TEST(AcGeVector3d, CrossProductIsRightHanded) {
    const AcGeVector3d z = AcGeVector3d::kXAxis.crossProduct(AcGeVector3d::kYAxis);
    EXPECT_TRUE(z.isEqualTo(AcGeVector3d::kZAxis));
    const AcGeVector3d x = AcGeVector3d::kYAxis.crossProduct(AcGeVector3d::kZAxis);
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d::kXAxis));
    // Swapping the operands turns the result round: Y x Z is +X, so Z x Y is -X.
    const AcGeVector3d minusX = AcGeVector3d::kZAxis.crossProduct(AcGeVector3d::kYAxis);
    EXPECT_TRUE(minusX.isEqualTo({-1, 0, 0}));
}

TEST(AcGePoint3d, ArithmeticAndComparisonUseTheTolerance) {
    const AcGePoint3d a(1, 2, 3);
    const AcGePoint3d b = a + AcGeVector3d(0.5, -1, 2);
    // These values have exact binary forms, so plain equality is fair here.
    EXPECT_EQ(b.x, 1.5);
    EXPECT_EQ(b.y, 1.0);
    EXPECT_EQ(b.z, 5.0);
    const AcGeVector3d d = b - a;
    EXPECT_EQ(d.z, 2.0);
    // The distance is the root of 9 + 16 + 144 = 169.
    EXPECT_DOUBLE_EQ(AcGePoint3d(0, 0, 0).distanceTo({3, 4, 12}), 13.0);

    // The two checks bracket the default tolerance for points: 1e-11 is within it and 1e-9 is not.
    EXPECT_TRUE(a.isEqualTo({1, 2, 3 + 1e-11}));
    EXPECT_FALSE(a.isEqualTo({1, 2, 3 + 1e-9}));
    AcGeTol loose;
    // Only the comparison that is handed this object becomes looser; the same 1e-9 difference was
    // refused just above.
    loose.setEqualPoint(1e-6);
    EXPECT_TRUE(a.isEqualTo({1, 2, 3 + 1e-9}, loose));
}

}  // namespace
