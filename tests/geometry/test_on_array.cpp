#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opennurbs.h"

namespace {

// Counts live instances so that tests can see every element is destroyed
// exactly once.
struct Tracked {
    static int live;
    std::string value;
    Tracked() { ++live; }
    explicit Tracked(std::string v) : value(std::move(v)) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked(Tracked&& o) noexcept : value(std::move(o.value)) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) noexcept = default;
    ~Tracked() { --live; }
};
int Tracked::live = 0;

}  // namespace

TEST(OnSimpleArray, AppendingAnElementOfItselfWhileFullCopiesTheValue) {
    ON_3dPointArray a;
    a.Append(ON_3dPoint(1, 2, 3));
    while (a.Count() < a.Capacity()) a.Append(ON_3dPoint(a.Count(), 0, 0));
    ASSERT_EQ(a.Count(), a.Capacity());
    for (int round = 0; round < 5; ++round) {
        a.Append(a[0]);  // forces reallocation while the argument lives in the old storage
        EXPECT_EQ(*a.Last(), ON_3dPoint(1, 2, 3));
        while (a.Count() < a.Capacity()) a.Append(ON_3dPoint(0, 0, 0));
    }
}

TEST(OnSimpleArray, AppendGrowsGeometrically) {
    ON_SimpleArray<int> a;
    int reallocations = 0;
    const int* storage = a.Array();
    for (int i = 0; i < 1000000; ++i) {
        a.Append(i);
        if (a.Array() != storage) {
            ++reallocations;
            storage = a.Array();
        }
    }
    EXPECT_EQ(a.Count(), 1000000);
    EXPECT_LE(reallocations, 25);
    EXPECT_EQ(a[999999], 999999);
}

TEST(OnSimpleArray, ReserveKeepsStorageInPlaceUpToTheReservedCount) {
    ON_SimpleArray<double> a;
    a.Reserve(1000);
    ASSERT_GE(a.Capacity(), 1000);
    const double* storage = a.Array();
    for (int i = 0; i < 1000; ++i) a.Append(i);
    EXPECT_EQ(a.Array(), storage);
    a.Reserve(10);  // never shrinks
    EXPECT_GE(a.Capacity(), 1000);
}

TEST(OnSimpleArray, RemoveInsertAndCountChanges) {
    ON_SimpleArray<int> a;
    for (int i = 0; i < 5; ++i) a.Append(i);  // 0 1 2 3 4
    a.Remove(1);                              // 0 2 3 4
    a.Remove();                               // 0 2 3
    a.Insert(0, 9);                           // 9 0 2 3
    a.Insert(4, a[0]);                        // 9 0 2 3 9
    a.Remove(17);                             // ignored
    ASSERT_EQ(a.Count(), 5);
    const int expected[] = {9, 0, 2, 3, 9};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], expected[i]) << i;

    a.SetCount(7);
    EXPECT_EQ(a[5], 0);
    EXPECT_EQ(a[6], 0);
    a.SetCapacity(2);
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(a.Capacity(), 2);
    a.Empty();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.First(), nullptr);
    EXPECT_EQ(a.Last(), nullptr);
    EXPECT_EQ(a.At(0), nullptr);
    a.Destroy();
    EXPECT_EQ(a.Capacity(), 0);
}

TEST(OnSimpleArray, AppendNewIsValueInitialisedEvenInReusedStorage) {
    ON_SimpleArray<int> a;
    a.Append(7);
    a.Remove();
    EXPECT_EQ(a.AppendNew(), 0);
    ON_3dPointArray points;
    points.Append(ON_3dPoint(5, 5, 5));
    points.Empty();
    EXPECT_EQ(points.AppendNew(), ON_3dPoint(0, 0, 0));
}

TEST(OnSimpleArray, CopiesAreIndependentAndMovesEmptyTheSource) {
    ON_3dPointArray a;
    a.Append(ON_3dPoint(1, 1, 1));
    ON_3dPointArray b(a);
    b[0].x = 5;
    EXPECT_EQ(a[0].x, 1);
    ON_3dPointArray c(std::move(b));
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(c[0].x, 5);
    a = c;
    EXPECT_EQ(a[0].x, 5);
    const ON_3dPointArray& same = a;
    a = same;  // self-assignment keeps the contents
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(a[0].x, 5);
}

TEST(OnClassArray, AppendingAnElementOfItselfWhileFullCopiesTheValue) {
    ON_ClassArray<std::string> a;
    a.Append(std::string(100, 'x'));  // long enough to live on the heap
    while (a.Count() < a.Capacity()) a.Append("y");
    for (int round = 0; round < 4; ++round) {
        a.Append(a[0]);
        EXPECT_EQ(*a.Last(), std::string(100, 'x'));
        while (a.Count() < a.Capacity()) a.Append("z");
    }
    a.Insert(1, a[0]);
    EXPECT_EQ(a[1], std::string(100, 'x'));
}

TEST(OnClassArray, EveryElementIsDestroyedExactlyOnce) {
    Tracked::live = 0;
    {
        ON_ClassArray<Tracked> a;
        for (int i = 0; i < 100; ++i) a.Append(Tracked(std::to_string(i)));
        EXPECT_EQ(Tracked::live, 100);
        a.Remove(0);
        a.Remove();
        EXPECT_EQ(Tracked::live, 98);
        EXPECT_EQ(a[0].value, "1");
        EXPECT_EQ(a.Last()->value, "98");
        a.SetCount(10);
        EXPECT_EQ(Tracked::live, 10);
        a.SetCount(12);
        EXPECT_EQ(Tracked::live, 12);
        EXPECT_EQ(a[11].value, "");
        ON_ClassArray<Tracked> b(a);
        EXPECT_EQ(Tracked::live, 24);
        b[0].value = "changed";
        EXPECT_EQ(a[0].value, "1");
        ON_ClassArray<Tracked> c(std::move(b));
        EXPECT_EQ(Tracked::live, 24);
        EXPECT_EQ(b.Count(), 0);
        a = c;
        EXPECT_EQ(a[0].value, "changed");
        EXPECT_EQ(Tracked::live, 24);
        a.Reserve(500);
        EXPECT_GE(a.Capacity(), 500);
        EXPECT_EQ(Tracked::live, 24);
        c.Empty();
        EXPECT_EQ(Tracked::live, 12);
        a.AppendNew().value = "new";
        EXPECT_EQ(a.Last()->value, "new");
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(OnClassArray, HoldsMeshesAndPolylinesByValue) {
    ON_ClassArray<ON_Polyline> lines;
    for (int i = 0; i < 20; ++i) {
        ON_Polyline& p = lines.AppendNew();
        p.Append(ON_3dPoint(i, 0, 0));
        p.Append(ON_3dPoint(i, 1, 0));
    }
    ON_ClassArray<ON_Polyline> copy = lines;
    copy[3][0].x = -1;
    EXPECT_EQ(lines[3][0].x, 3);
    EXPECT_EQ(copy[19].PointCount(), 2);
}

// Large arrays are faulted in ahead by another thread while they are filled,
// grown and freed: every value written stays, and an array freed or moved
// while its pages are still being faulted in is let go safely.
TEST(OnSimpleArray, LargeArraysKeepTheirValuesWhileFaultedInAhead) {
    constexpr int kCount = 8 << 20;  // 64 MB of doubles
    for (int round = 0; round < 3; ++round) {
        ON_SimpleArray<double> values;
        values.Reserve(kCount);
        for (int i = 0; i < kCount; ++i) values.Append(i * 0.5 + round);
        values.Reserve(2 * kCount);  // moves the mapping
        int wrong = 0;
        for (int i = 0; i < kCount; ++i) wrong += values[i] != i * 0.5 + round;
        EXPECT_EQ(wrong, 0) << "round " << round;
        // Freed at once, its pages perhaps still being faulted in.
        ON_SimpleArray<double> brief;
        brief.Reserve(kCount);
    }
}

// Middle-sized arrays come from slabs that another thread faults in ahead of
// them, a slab after the next mapped early: over several slabs, with blocks
// freed and handed out again in between, every array keeps its own values.
TEST(OnSimpleArray, MiddleSizedArraysKeepTheirValuesWhileTheirSlabsAreFaultedInAhead) {
    constexpr int kArrays = 1200;  // of 3000 to 8000 doubles: about 50 MB, over two slabs
    std::vector<ON_SimpleArray<double>> arrays(kArrays);
    const auto fill = [&arrays](int a, int round) {
        const int count = 3000 + (a * 37) % 5000;
        arrays[a].Empty();
        arrays[a].Reserve(count);
        for (int i = 0; i < count; ++i) arrays[a].Append(a * 1e4 + i + round * 0.25);
    };
    const auto wrongIn = [&arrays](int a, int round) {
        int wrong = 0;
        for (int i = 0; i < arrays[a].Count(); ++i) wrong += arrays[a][i] != a * 1e4 + i + round * 0.25;
        return wrong;
    };
    for (int a = 0; a < kArrays; ++a) fill(a, 0);
    // Every third array freed and made again, from blocks freed by others.
    for (int a = 0; a < kArrays; a += 3) arrays[a].Destroy();
    for (int a = 0; a < kArrays; a += 3) fill(a, 1);
    int wrong = 0;
    for (int a = 0; a < kArrays; ++a) wrong += wrongIn(a, a % 3 == 0 ? 1 : 0);
    EXPECT_EQ(wrong, 0);
}
