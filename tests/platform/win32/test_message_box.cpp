// Message boxes: shown on the windows stream, recorded, answered with OK.
#include "cad/ed.h"
#include "cad/rx.h"
#include "cad/win32.h"
#include "host_fixture.h"

namespace {

using MessageBoxTest = HostTest;

TEST_F(MessageBoxTest, ABoxIsShownAsTitleAndTextAndRecorded) {
    HWND owner = adsw_acadMainWnd();
    EXPECT_EQ(MessageBoxW(owner, L"Cannot read \u00e9.pix", L"Morvane for AutoCAD 2011 version 1.0", 0x30), IDOK);
    EXPECT_EQ(windows.str(), "Morvane for AutoCAD 2011 version 1.0: Cannot read \xC3\xA9.pix\n");
    EXPECT_EQ(transcript.str(), "");
    ASSERT_EQ(cadtest::MessageBoxes().size(), 1u);
    const cadtest::MessageBoxRecord box = cadtest::MessageBoxes()[0];
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.title, L"Morvane for AutoCAD 2011 version 1.0");
    EXPECT_EQ(box.text, L"Cannot read \u00e9.pix");
    EXPECT_EQ(box.style, 0x30u);
    EXPECT_EQ(cadtest::EventsStartingWith("messagebox"),
              std::vector<std::string>{"messagebox Morvane for AutoCAD 2011 version 1.0: Cannot read \xC3\xA9.pix"});
}

void TwoBoxes() {
    MessageBoxW(nullptr, L"one", L"T", MB_OK);
    MessageBoxW(nullptr, L"two", L"T", MB_OK);
}

// A host that runs a long time keeps only its recent boxes for the test API,
// so that its memory does not grow with the length of the session.
TEST_F(MessageBoxTest, ALongSessionKeepsOnlyTheRecentBoxes) {
    for (int i = 0; i < 5000; ++i) MessageBoxW(nullptr, std::to_wstring(i).c_str(), L"Morvane", MB_OK);
    const std::vector<cadtest::MessageBoxRecord> kept = cadtest::MessageBoxes();
    EXPECT_GE(kept.size(), 1000u);
    EXPECT_LE(kept.size(), 2000u);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().text, L"4999");
}

TEST_F(MessageBoxTest, TheBoxesOfACommandAreCounted) {
    auto* stack = dynamic_cast<AcEdCommandStack*>(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"));
    stack->addCommand(L"G", L"_Boxes", L"Boxes", 0, TwoBoxes);
    MessageBoxW(nullptr, L"before", L"T", MB_OK);
    std::string error;
    ASSERT_TRUE(cad::host::RunCommand("boxes", error));
    EXPECT_EQ(cad::host::LastCommandOutcome().messageBoxes, 2);
    EXPECT_FALSE(cad::host::LastCommandOutcome().cancelled);
    cadtest::ResetHost();
    EXPECT_TRUE(cadtest::MessageBoxes().empty());
}

}  // namespace
