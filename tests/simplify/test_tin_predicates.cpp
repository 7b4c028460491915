// The TIN's orientation test against exact integer arithmetic, on points
// nearly on one line, where the plain floating-point determinant errs.
#include <gtest/gtest.h>

#include <cmath>

#include "tin/Predicates.h"

namespace {

int ExactSign(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
    const __int128 det = __int128(bx - ax) * (cy - ay) - __int128(by - ay) * (cx - ax);
    return det > 0 ? 1 : det < 0 ? -1 : 0;
}

TEST(TinPredicates, OrientationIsExactNearALine) {
    // Shewchuk's example: A on the 256 x 256 doubles next to (0.5, 0.5), B at
    // (12, 12), C at (24, 24), all on or next to one line. Scaled by 2^53 they
    // are whole numbers, which decide exactly.
    const double unit = std::ldexp(1.0, -53);
    const int64_t half = int64_t(1) << 52, b = 12 * (int64_t(1) << 53), c = 24 * (int64_t(1) << 53);
    int plainWrong = 0, onLine = 0;
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            const int64_t ax = half + i, ay = half + j;
            const int expected = ExactSign(ax, ay, b, b, c, c);
            const double x = double(ax) * unit, y = double(ay) * unit, bd = double(b) * unit, cd = double(c) * unit;
            ASSERT_EQ(simplify::tin::Orient(x, y, bd, bd, cd, cd), expected) << i << " " << j;
            // Every rotation of the three agrees, the reversed order disagrees.
            ASSERT_EQ(simplify::tin::Orient(bd, bd, cd, cd, x, y), expected);
            ASSERT_EQ(simplify::tin::Orient(cd, cd, x, y, bd, bd), expected);
            ASSERT_EQ(simplify::tin::Orient(bd, bd, x, y, cd, cd), -expected);
            const double plain = (bd - x) * (cd - y) - (bd - y) * (cd - x);
            plainWrong += (plain > 0 ? 1 : plain < 0 ? -1 : 0) != expected;
            onLine += expected == 0;
        }
    // The cases are hard ones: the plain determinant gets many wrong.
    EXPECT_GT(plainWrong, 1000);
    EXPECT_EQ(onLine, 256);
}

TEST(TinPredicates, InCircleIsSureOrSaysNo) {
    // A square's corners lie on one circle: the fourth is not inside.
    EXPECT_FALSE(simplify::tin::InCircleCertain(0, 0, 1, 0, 1, 1, 0, 1));
    EXPECT_TRUE(simplify::tin::InCircleCertain(0, 0, 1, 0, 1, 1, 0.5, 0.9));
    EXPECT_FALSE(simplify::tin::InCircleCertain(0, 0, 1, 0, 1, 1, 2, 2));
    // At survey coordinates, the same square.
    const double x = 512345.678, y = 4012345.678;
    EXPECT_FALSE(simplify::tin::InCircleCertain(x, y, x + 1, y, x + 1, y + 1, x, y + 1));
    EXPECT_TRUE(simplify::tin::InCircleCertain(x, y, x + 1, y, x + 1, y + 1, x + 0.5, y + 0.9));
}

}  // namespace
