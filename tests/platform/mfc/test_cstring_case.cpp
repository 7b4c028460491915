// CString's comparison in any letter case, the platform's one wide
// comparison (also of symbol table names, system variables and sorted lists).
#include <gtest/gtest.h>

#include "cad/cstring.h"

namespace {

int Sign(int n) { return n < 0 ? -1 : n > 0 ? 1 : 0; }

TEST(CStringCase, CompareNoCaseOrdersAsCStringsInAnyCase) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    const Case cases[] = {
        {L"Layer", L"LAYER", 0}, {L"", L"", 0},       {L"ab", L"ABC", -1}, {L"ABC", L"ab", 1},
        {L"abd", L"ABC", 1},     {L"A_b", L"a-B", 1}, {L"Z", L"a", 1},     {L"", L"a", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << CString(c.a).ToUtf8() << " b=" << CString(c.b).ToUtf8());
        EXPECT_EQ(Sign(CString(c.a).CompareNoCase(c.b)), c.sign);
        EXPECT_EQ(Sign(CString(c.b).CompareNoCase(c.a)), -c.sign);
    }
    EXPECT_EQ(CString(L"").CompareNoCase(nullptr), 0);
    EXPECT_GT(CString(L"a").CompareNoCase(nullptr), 0);
}

}  // namespace
