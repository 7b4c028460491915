/*
 * Checks that the product caption follows the host's _VERNUM variable and that the help and about
 * commands use it. The tests set the variable, run BuildProductCaption or a command, then read the
 * global ProductCaption buffer or the recorded message boxes. That buffer outlives a test, so a
 * test sets the release it expects before reading it.
 */
#include <cwchar>
#include <fstream>

#include "cad/host.h"
#include "help_about_commands.h"
#include "host_fixture.h"
#include "module_paths.h"
#include "product_caption.h"

namespace {

class IdentityTest : public HostTest {
protected:
    void SetVernum(const std::string& value) {
        std::string error;
        // A failed ASSERT leaves this helper but not the test that called it, which would go on
        // with the old value.
        ASSERT_TRUE(cad::host::SetSysVar("_VERNUM", value, error)) << error;
    }
};

TEST_F(IdentityTest, CaptionNamesTheReleaseFromTheFirstLetterOfVernum) {
    struct Case {
        const char* vernum;
        const wchar_t* caption;
    };
    const Case cases[] = {
        {"A.17.0", L"Morvane for AutoCAD 2007 version 1.0"},
        {"B.", L"Morvane for AutoCAD 2008 version 1.0"},
        {"C", L"Morvane for AutoCAD 2009 version 1.0"},
        {"D.48.0.0 (UNICODE)", L"Morvane for AutoCAD 2010 version 1.0"},
        {"E.54.0.0 (UNICODE)", L"Morvane for AutoCAD 2011 version 1.0"},
        {"F.107.0.0", L"Morvane for AutoCAD 2012 version 1.0"},
        {"e.54.0.0", L"Morvane for AutoCAD ???? version 1.0"},
        {"G.0", L"Morvane for AutoCAD ???? version 1.0"},
        {"18.0", L"Morvane for AutoCAD ???? version 1.0"},
        {"", L"Morvane for AutoCAD ???? version 1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vernum);
        SetVernum(c.vernum);
        BuildProductCaption();
        EXPECT_STREQ(ProductCaption, c.caption);
    }
}

TEST_F(IdentityTest, UnreadableVernumGivesTheUnknownRelease) {
    SetVernum("E.54");
    cadtest::SetFault(cadtest::Fault::SysVarUnreadable, true);
    EXPECT_EQ(GetHostVersionIndex(), 0);
    BuildProductCaption();
    EXPECT_STREQ(ProductCaption, L"Morvane for AutoCAD ???? version 1.0");
}

TEST_F(IdentityTest, ReadSysVarStringLeavesTheValueAloneOnFailure) {
    CString value(L"before");
    EXPECT_FALSE(ReadSysVarString(L"NO_SUCH_VARIABLE", value));
    EXPECT_EQ(value, CString(L"before"));
    SetVernum("D.1");
    EXPECT_TRUE(ReadSysVarString(L"_VERNUM", value));
    EXPECT_EQ(value, CString(L"D.1"));
}

TEST_F(IdentityTest, RebuildingOverwritesTheWholeBuffer) {
    SetVernum("E.1");
    BuildProductCaption();
    // A copy is needed, as the next build writes into the same buffer.
    const std::wstring first = ProductCaption;
    BuildProductCaption();
    EXPECT_EQ(first, ProductCaption);
    EXPECT_EQ(first.size(), 36u);
    // The caption fills places 0 to 35, so the check runs from the terminator at 36 to the
    // buffer's end.
    for (int i = static_cast<int>(first.size()); i < kProductCaptionSize; ++i) ASSERT_EQ(ProductCaption[i], 0) << i;
}

TEST_F(IdentityTest, HelpWithoutItsFileShowsOneWarningTitledWithTheCaption) {
    SetVernum("E.54");
    // SetUp has just emptied the folder the module handle names, so there is no help file to find.
    HelpCommand();
    auto boxes = cadtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Error displaying Morvane for AutoCAD help file.");
    EXPECT_EQ(boxes[0].title, L"Morvane for AutoCAD 2011 version 1.0");
    EXPECT_EQ(boxes[0].style, 0x30u);
}

TEST_F(IdentityTest, HelpOpensMorvaneChmBesideTheModuleWhateverTheModuleIsCalled) {
    ModuleInstance = cadtest::MakeInstance((dir / "Renamed Module.arx").wstring(), nullptr);
    WriteFile("Morvane.chm", "help");
    const auto opened = dir / "opened.txt";
    const auto opener = WriteFile("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened.string() + "'\n");
    // The script needs execute permission to be run as the opener.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    setenv("CADHOST_OPEN", opener.c_str(), 1);
    HelpCommand();
    // The environment belongs to the whole process, so the opener is withdrawn before later tests
    // run.
    unsetenv("CADHOST_OPEN");
    EXPECT_TRUE(cadtest::MessageBoxes().empty());
    ASSERT_EQ(cadtest::EventsStartingWith("shell open").size(), 1u);
    EXPECT_EQ(cadtest::EventsStartingWith("shell open")[0], "shell open " + (dir / "Morvane.chm").string());
}

TEST_F(IdentityTest, AboutShowsTheCaptionOfTheRunningRelease) {
    SetVernum("D.48");
    // No build call comes first, so the 2010 caption shows that the command brings the buffer up
    // to date itself.
    AboutCommand();
    auto boxes = cadtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Morvane for AutoCAD 2010 version 1.0");
    EXPECT_STREQ(ProductCaption, L"Morvane for AutoCAD 2010 version 1.0");
}

}  // namespace
