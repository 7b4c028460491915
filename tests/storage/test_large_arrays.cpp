// Arrays whose storage crosses the size from which it is a mapping of its own
// (2 MB): growing, shrinking, copying and moving keep every element.
#include <gtest/gtest.h>

#include <string>

#include "cad/acarray.h"
#include "cad/ge.h"
#include "opennurbs.h"

namespace {

// Elements on either side of the 2 MB boundary, and well beyond it.
constexpr int kSmall = 1000;
constexpr int kLarge = 600000;  // 600000 points of 24 bytes: 14 MB

ON_3dPoint PointAt(int i) { return ON_3dPoint(i, -0.5 * i, i % 7); }

void ExpectPoints(const ON_3dPointArray& a, int count) {
    ASSERT_EQ(a.Count(), count);
    for (int i = 0; i < count; ++i) ASSERT_EQ(a[i], PointAt(i)) << i;
}

TEST(LargeArrayTest, SimpleArrayGrowsOneByOneAcrossTheBoundary) {
    ON_3dPointArray a;
    for (int i = 0; i < kLarge; ++i) a.Append(PointAt(i));
    ExpectPoints(a, kLarge);
}

TEST(LargeArrayTest, SimpleArrayCapacityChangesKeepTheElements) {
    struct Step {
        size_t capacity;
        int kept;
    } steps[] = {{size_t(kLarge) * 2, kLarge},  // large to larger
                 {size_t(kLarge), kLarge},      // larger to large
                 {size_t(kSmall), kSmall},      // large to small drops the rest
                 {size_t(kLarge), kSmall}};     // small to large
    ON_3dPointArray a;
    for (int i = 0; i < kLarge; ++i) a.Append(PointAt(i));
    for (const Step& s : steps) {
        a.SetCapacity(s.capacity);
        EXPECT_EQ(a.Capacity(), static_cast<int>(s.capacity));
        ExpectPoints(a, s.kept);
    }
    while (a.Count() < kLarge) a.Append(PointAt(a.Count()));
    ExpectPoints(a, kLarge);
}

TEST(LargeArrayTest, SimpleArrayCopiesAndMovesLargeStorage) {
    ON_3dPointArray a;
    a.Reserve(kLarge);
    for (int i = 0; i < kLarge; ++i) a.Append(PointAt(i));
    ON_3dPointArray small;
    small.Append(PointAt(0));
    small = a;  // small storage replaced by large
    ExpectPoints(small, kLarge);
    ON_3dPointArray moved(std::move(a));
    ExpectPoints(moved, kLarge);
    EXPECT_EQ(a.Count(), 0);
    a = std::move(small);
    ExpectPoints(a, kLarge);
    a.Destroy();
    EXPECT_EQ(a.Capacity(), 0);
}

TEST(LargeArrayTest, ClassArrayRelocatesLargeStorage) {
    ON_ClassArray<std::string> a;
    const int count = 200000;  // 32-byte strings: 6 MB
    for (int i = 0; i < count; ++i) a.Append("line " + std::to_string(i));
    ASSERT_EQ(a.Count(), count);
    for (int i = 0; i < count; i += 997) ASSERT_EQ(a[i], "line " + std::to_string(i));
    a.SetCapacity(10);
    ASSERT_EQ(a.Count(), 10);
    EXPECT_EQ(a[9], "line 9");
}

TEST(LargeArrayTest, AcArrayGrowsAcrossTheBoundary) {
    AcGePoint3dArray a;
    for (int i = 0; i < kLarge; ++i) a.append(AcGePoint3d(i, 2.0 * i, -i));
    ASSERT_EQ(a.length(), kLarge);
    for (int i = 0; i < kLarge; ++i) ASSERT_EQ(a[i], AcGePoint3d(i, 2.0 * i, -i)) << i;
    AcGePoint3dArray copy = a;
    EXPECT_TRUE(copy == a);
    copy.setLogicalLength(kSmall);
    EXPECT_EQ(copy.length(), kSmall);
    EXPECT_EQ(copy[kSmall - 1], a[kSmall - 1]);
}

}  // namespace
