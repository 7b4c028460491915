// Arrays whose storage crosses the size from which it is a mapping of its own
// (2 MB): growing, shrinking, copying and moving keep every element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/acarray.h"
#include "cad/adesk.h"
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

// Arrays of every middle size alive side by side, some freed and their room
// taken by others: none overlaps another.
TEST(LargeArrayTest, MiddleSizedArraysNeverOverlap) {
    std::vector<ON_SimpleArray<int>> arrays(1200);
    uint64_t state = 11;
    auto fill = [&](size_t i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const int count = 500 + static_cast<int>((state >> 33) % 60000);  // 2 KB to 240 KB
        arrays[i].Destroy();
        arrays[i].Reserve(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) arrays[i].Append(static_cast<int>(i) * 7 + k);
    };
    auto check = [&](size_t i) {
        for (int k = 0; k < arrays[i].Count(); ++k)
            if (arrays[i][k] != static_cast<int>(i) * 7 + k) return false;
        return true;
    };
    for (size_t i = 0; i < arrays.size(); ++i) fill(i);
    for (size_t i = 0; i < arrays.size(); i += 2) fill(i);
    for (size_t i = 0; i < arrays.size(); ++i) ASSERT_TRUE(check(i)) << i;
    // Growing one by one moves an array through the classes.
    ON_SimpleArray<int> growing;
    for (int k = 0; k < 300000; ++k) growing.Append(k);
    for (int k = 0; k < 300000; ++k) ASSERT_EQ(growing[k], k);
    for (size_t i = 0; i < arrays.size(); ++i) ASSERT_TRUE(check(i)) << i;
}

// Copies share their storage until one of them changes; a change is never
// seen through another copy, whichever way it is made.
TEST(LargeArrayTest, AcArrayCopiesNeverSeeEachOthersChanges) {
    AcArray<Adesk::Int32> original;
    for (int i = 0; i < kLarge; ++i) original.append(i);
    struct Change {
        const char* how;
        void (*apply)(AcArray<Adesk::Int32>&);
    } changes[] = {
        {"append", [](AcArray<Adesk::Int32>& a) { a.append(-1); }},
        {"operator[]", [](AcArray<Adesk::Int32>& a) { a[0] = -1; }},
        {"asArrayPtr", [](AcArray<Adesk::Int32>& a) { a.asArrayPtr()[1] = -1; }},
        {"setLogicalLength", [](AcArray<Adesk::Int32>& a) { a.setLogicalLength(kLarge + 10); }},
        {"append of itself", [](AcArray<Adesk::Int32>& a) { a.append(a); }},
    };
    for (const Change& change : changes) {
        AcArray<Adesk::Int32> copy = original;
        change.apply(copy);
        ASSERT_EQ(original.length(), kLarge) << change.how;
        for (int i : {0, 1, kLarge - 1}) EXPECT_EQ(original[i], i) << change.how;
        AcArray<Adesk::Int32> other = original;
        change.apply(other);
        EXPECT_TRUE(other == copy) << change.how;
    }
}

TEST(LargeArrayTest, AcArrayStorageHandedOutIsNeverShared) {
    AcArray<double> a;
    for (int i = 0; i < 100; ++i) a.append(i);
    double* values = a.asArrayPtr();  // the caller may write through this later
    AcArray<double> copy = a;
    values[5] = -5;
    EXPECT_EQ(a[5], -5);
    EXPECT_EQ(copy[5], 5);
    // A self-append reads the array while it grows.
    a.append(a);
    ASSERT_EQ(a.length(), 200);
    EXPECT_EQ(a[105], -5);
    EXPECT_EQ(a[199], 99);
}

}  // namespace
