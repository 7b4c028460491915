// System variables read through result buffers.
#include <cwchar>
#include <string>

#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/dbents.h"
#include "cad/ed.h"
#include "host_fixture.h"

namespace {

using SystemVariablesTest = HostTest;

// Reads NAME as a module does; the status, and the text when there is one.
int Read(const wchar_t* name, std::wstring& text) {
    // The buffer owns the string the host puts in it, so the text is copied out before acutRelRb
    // frees both. Reading rstring after the release would touch freed memory.
    resbuf* rb = acutNewRb(RTSTR);
    int status = acedGetVar(name, rb);
    // On any other status the caller's text stays as it was. UnknownNamesAnswerAnError relies on
    // this when it looks for its own "untouched" afterwards.
    if (status == RTNORM) {
        EXPECT_EQ(rb->restype, RTSTR);
        text = rb->resval.rstring;
    }
    acutRelRb(rb);
    return status;
}

TEST_F(SystemVariablesTest, TheHostsOwnVersionNamesTheE) {
    std::wstring vernum;
    ASSERT_EQ(Read(L"_VERNUM", vernum), RTNORM);
    ASSERT_FALSE(vernum.empty());
    EXPECT_EQ(vernum[0], L'E');
    // The fixture starts recording after its reset, so the one Read above gives exactly one event.
    // Another read before this line would lengthen the list and fail the comparison.
    EXPECT_EQ(cadtest::EventsStartingWith("getvar"), std::vector<std::string>{"getvar _VERNUM"});
}

TEST_F(SystemVariablesTest, SetValuesAreReadBackUntilTheHostIsReset) {
    std::string error;
    // Covers mixed letter case, an empty text and letters outside ASCII. Values go in as UTF-8 and
    // come back wide, so the comparison turns them into UTF-8 again.
    const char* values[] = {"D.1", "e.54", "", "F \xC3\xA9t\xC3\xA9"};
    for (const char* value : values) {
        ASSERT_TRUE(cad::host::SetSysVar("_VERNUM", value, error)) << error;
        std::wstring read;
        // Set as _VERNUM and read as _vernum: letter case does not matter in a name.
        ASSERT_EQ(Read(L"_vernum", read), RTNORM);
        EXPECT_EQ(cad::ToUtf8(read), value);
    }
    cadtest::ResetHost();
    std::wstring read;
    ASSERT_EQ(Read(L"_VERNUM", read), RTNORM);
    // The last value set began with F, so an E here can only come from the reset.
    EXPECT_EQ(read.substr(0, 1), L"E");
}

TEST_F(SystemVariablesTest, UnknownNamesAnswerAnError) {
    std::wstring text = L"untouched";
    EXPECT_EQ(Read(L"NOSUCHVAR", text), RTERROR);
    EXPECT_EQ(text, L"untouched");
    // The underscore belongs to the name; without it the variable is not found.
    EXPECT_EQ(Read(L"VERNUM", text), RTERROR);
    std::string error;
    EXPECT_FALSE(cad::host::SetSysVar("NOSUCHVAR", "1", error));
    EXPECT_NE(error.find("NOSUCHVAR"), std::string::npos);
}

TEST_F(SystemVariablesTest, TheUnreadableFaultRefusesEveryName) {
    cadtest::SetFault(cadtest::Fault::SysVarUnreadable, true);
    std::wstring text;
    EXPECT_EQ(Read(L"_VERNUM", text), RTERROR);
    cadtest::ClearFaults();
    // Clearing the fault is enough; no reset is needed before the variable reads again.
    EXPECT_EQ(Read(L"_VERNUM", text), RTNORM);
}

// The host's DXFOUT accuracy: 0 to 16 or binary, kept in one spelling; any
// other value is refused and the last good one stays.
TEST_F(SystemVariablesTest, DxfOutPrecisionTakesZeroToSixteenOrBinary) {
    std::wstring text;
    ASSERT_EQ(Read(L"DXFOUTPREC", text), RTNORM);
    EXPECT_EQ(text, L"16");
    struct Case {
        const char* value;
        const wchar_t* kept;  // null: refused
    };
    const Case cases[] = {
        {"0", L"0"},      {"16", L"16"},    {"08", L"8"},     {"binary", L"binary"}, {"BINARY", L"binary"},
        {"b", L"binary"}, {"17", nullptr},  {"-1", nullptr},  {"", nullptr},         {"1.5", nullptr},
        {" 3", nullptr},  {"bin", nullptr}, {"100", nullptr},
    };
    // Holds what a read must give after each case, beginning with the default. "08" moves it to 8
    // and "b" to binary; the refused values all come after that, so each of them must still read
    // binary.
    std::wstring last = L"16";
    for (const Case& c : cases) {
        std::string error;
        // The name is given in lower case here, while the error text must carry it in upper case.
        EXPECT_EQ(cad::host::SetSysVar("dxfoutprec", c.value, error), c.kept != nullptr) << c.value;
        if (c.kept) {
            last = c.kept;
        } else {
            EXPECT_NE(error.find("DXFOUTPREC"), std::string::npos) << error;
        }
        ASSERT_EQ(Read(L"DXFOUTPREC", text), RTNORM);
        EXPECT_EQ(text, last) << c.value;
    }
}

// CLAYER is the working drawing's current layer: setting it adds the layer
// when missing, and entities appended without a layer go on it.
TEST_F(SystemVariablesTest, TheCurrentLayerTakesNewEntitiesAndIsAddedWhenMissing) {
    std::wstring text;
    ASSERT_EQ(Read(L"CLAYER", text), RTNORM);
    EXPECT_EQ(text, L"0");
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // Appends a point that names no layer and answers the layer it ended up on. The layer is read
    // after the append, which assigns it, and before the point is closed.
    auto append = [&]() {
        auto* point = new AcDbPoint(AcGePoint3d(1, 2, 3));
        AcDbBlockTable* blocks = nullptr;
        EXPECT_EQ(db->getSymbolTable(blocks, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* model = nullptr;
        EXPECT_EQ(blocks->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite), Acad::eOk);
        blocks->close();
        AcDbObjectId id;
        EXPECT_EQ(model->appendAcDbEntity(id, point), Acad::eOk);
        model->close();
        const std::wstring layer = point->layer();
        point->close();
        return layer;
    };
    std::string error;
    // "station a" finds the layer added by the first round, so the first spelling is the one read
    // back. The last entry leaves Station A current for the check after the refused names.
    for (const char* name : {"Station A", "station a", "0", "Station A"}) {
        ASSERT_TRUE(cad::host::SetSysVar("clayer", name, error)) << error;
        ASSERT_EQ(Read(L"CLAYER", text), RTNORM);
        // A layer of that name in any letter case is taken as it is.
        EXPECT_EQ(text, std::string(name) == "0" ? L"0" : L"Station A");
        EXPECT_EQ(append(), text);
    }
    // Layer 0 and Station A: four settings added one layer between them.
    EXPECT_EQ(db->layerTable()->records().size(), 2u);
    for (const char* bad : {"", "a/b", "x:y"}) {
        EXPECT_FALSE(cad::host::SetSysVar("CLAYER", bad, error)) << bad;
        EXPECT_NE(error.find("CLAYER"), std::string::npos) << error;
    }
    ASSERT_EQ(Read(L"CLAYER", text), RTNORM);
    // The three refused names left the current layer alone.
    EXPECT_EQ(text, L"Station A");
    cadtest::ResetHost();
    ASSERT_EQ(Read(L"CLAYER", text), RTNORM);
    EXPECT_EQ(text, L"0");
}

TEST_F(SystemVariablesTest, ResultBufferChainsAreReleasedWithTheirStrings) {
    // Under the sanitizers a leak or a double free here fails the test.
    resbuf* head = acutNewRb(RTSTR);
    // The chain is string, short, string, so one release of the head has to follow rbnext and free
    // text only in the string buffers. The 3 in the middle one must not be taken for a pointer.
    ASSERT_EQ(acedGetVar(L"_VERNUM", head), RTNORM);
    head->rbnext = acutNewRb(RTSHORT);
    head->rbnext->resval.rint = 3;
    head->rbnext->rbnext = acutNewRb(RTSTR);
    ASSERT_EQ(acedGetVar(L"ACADVER", head->rbnext->rbnext), RTNORM);
    EXPECT_EQ(acutRelRb(head), RTNORM);
    // A string buffer that was never filled holds null and has no successor, and it must still be
    // releasable.
    resbuf* empty = acutNewRb(RTSTR);
    EXPECT_EQ(empty->resval.rstring, nullptr);
    EXPECT_EQ(empty->rbnext, nullptr);
    acutRelRb(empty);
}

}  // namespace
