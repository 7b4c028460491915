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
    // A box must leave no trace in the command transcript, which is a separate stream.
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

TEST_F(MessageBoxTest, TheBoxesOfACommandAreCounted) {
    auto* stack = dynamic_cast<AcEdCommandStack*>(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"));
    stack->addCommand(L"G", L"_Boxes", L"Boxes", 0, TwoBoxes);
    // This box is shown outside the command, so three are recorded in all but the outcome below
    // counts two.
    MessageBoxW(nullptr, L"before", L"T", MB_OK);
    std::string error;
    // The command is started in lower case, although it was registered as Boxes and _Boxes.
    ASSERT_TRUE(cad::host::RunCommand("boxes", error));
    EXPECT_EQ(cad::host::LastCommandOutcome().messageBoxes, 2);
    EXPECT_FALSE(cad::host::LastCommandOutcome().cancelled);
    // The reset must drop the recorded boxes, or they would show up in the counts of a later test.
    cadtest::ResetHost();
    EXPECT_TRUE(cadtest::MessageBoxes().empty());
}

}  // namespace
