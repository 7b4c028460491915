// Modal dialogs: templates found only through the current resource handle,
// controls made from the template, data exchange, and the host's user
// interface working the dialog from input lines.
#include "cad/ap.h"
#include "cad/ed.h"
#include "cad/mfc.h"
#include "cad/rx.h"
#include "host_fixture.h"

namespace {

// Input lines address controls by these numbers, as in "1000=2", so the texts in the tests below
// must change along with them.
constexpr int kDialogId = 300;
constexpr int kListId = 1000;
constexpr int kCheckId = 1001;
constexpr int kSortedId = 1002;

// The two controls with id -1 cannot be addressed by an input line. The static text stands just
// before the first list and serves as its name in messages; the sorted list has no label and is
// called by its number.
const cad::ControlTemplate kControls[] = {
    {-1, cad::ControlKind::Static, L"Pick one", 5, 7, 50, 8, SS_LEFT},
    {kListId, cad::ControlKind::ComboBox, nullptr, 60, 5, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP},
    {kSortedId, cad::ControlKind::ComboBox, nullptr, 60, 20, 80, 60, CBS_DROPDOWNLIST | CBS_SORT},
    {kCheckId, cad::ControlKind::CheckBox, L"Tick me", 5, 35, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {-1, cad::ControlKind::Separator, nullptr, 5, 48, 140, 1, SS_ETCHEDHORZ},
    {IDOK, cad::ControlKind::PushButton, L"&OK", 20, 52, 50, 14, BS_DEFPUSHBUTTON},
    {IDCANCEL, cad::ControlKind::PushButton, L"&Cancel", 80, 52, 50, 14, BS_PUSHBUTTON},
};
// The items of both lists are interleaved, so they must be sorted out by id while keeping their
// order. List 1000 gets Red, Green, Blue as 0, 1, 2; list 1002 has CBS_SORT and ends as Apple,
// fig, pear.
const cad::ListItemTemplate kItems[] = {{kListId, L"Red"},     {kSortedId, L"pear"}, {kListId, L"Green"},
                                        {kSortedId, L"Apple"}, {kListId, L"Blue"},   {kSortedId, L"fig"}};
// The 7 and 6 are the lengths of kControls and kItems, written by hand: a control or item added
// above needs the count raised here too.
const cad::DialogTemplate kDialogs[] = {
    {kDialogId, L"Test Dialog", L"MS Sans Serif", 8, 0, 0, 150, 70, WS_POPUP, kControls, 7, kItems, 6}};
const cad::ResourceTable kResources = {kDialogs, 1, nullptr, 0};

// A dialog that records which handlers ran and what the controls held, so that the tests can check
// both after DoModal returns.
class TestDialog : public CDialog {
public:
    // Only the template's number is given here. The template itself is looked up in DoModal, so
    // the object may be built before the resources are pushed.
    TestDialog() : CDialog(kDialogId, CWnd::FromHandle(adsw_acadMainWnd())) {}
    // The same three lines serve both directions: UpdateData(FALSE) copies the members to the
    // controls, and accepting the dialog copies the controls back. After a cancel the members keep
    // their earlier values.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_CBIndex(dx, kListId, colour);
        DDX_CBIndex(dx, kSortedId, fruit);
        DDX_Check(dx, kCheckId, ticked);
    }
    BOOL OnInitDialog() override {
        // The base class goes first; the members set after it reach the controls only through the
        // UpdateData(FALSE) below. The fruit member is not set here, so with -1 the sorted list
        // starts with nothing selected.
        CDialog::OnInitDialog();
        colour = initialColour;
        ticked = initialTicked;
        UpdateData(FALSE);
        foundItself = CWnd::FromHandle(m_hWnd) == this;
        return TRUE;
    }
    void OnOK() override {
        ++oks;
        // Without the call to the base class the dialog stays open and goes on reading input
        // lines.
        if (!refuseOk) CDialog::OnOK();
    }
    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }
    int colour = -1, fruit = -1, ticked = 0;
    int initialColour = 1, initialTicked = 1;
    int oks = 0, cancels = 0;
    bool refuseOk = false, foundItself = false;
};

class DialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // This ties the resource table to a module handle but does not make it current; Run does
        // that by pushing the handle.
        module = cadtest::MakeInstance(L"/modules/test_dialogs.arx", &kResources);
    }
    // Runs a dialog with the module's resources pushed, answered by LINES.
    INT_PTR Run(TestDialog& dialog, std::vector<std::string> lines) {
        cadtest::SetAnswers(std::move(lines));
        // Push and pop must stay paired around DoModal: a handle left on the stack would let a
        // later dialog find a template it should not see.
        acDocManagerPtr()->pushResourceHandle(module);
        INT_PTR result = dialog.DoModal();
        acDocManagerPtr()->popResourceHandle();
        return result;
    }
    HINSTANCE module = nullptr;
};

TEST_F(DialogTest, TheTemplateIsFoundOnlyThroughTheCurrentResources) {
    TestDialog dialog;
    cadtest::SetAnswers({"ok"});
    // The module exists but its handle was not pushed, so DoModal returns -1 before a dialog event
    // is logged or a handler runs. The same object can be run again once the resources are
    // current.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_NE(windows.str().find("dialog 300"), std::string::npos) << windows.str();
    EXPECT_TRUE(cadtest::EventsStartingWith("dialog").empty());
    EXPECT_EQ(dialog.oks, 0);
    EXPECT_EQ(Run(dialog, {"ok"}), IDOK);
    EXPECT_EQ(cadtest::EventsStartingWith("dialog"), std::vector<std::string>{"dialog 300"});
}

TEST_F(DialogTest, InputLinesWorkTheControlsAndTheButtons) {
    // A line is "id=value", with blanks around the parts and quotes around the value allowed. A
    // list takes an index or an item's text in any case, or "none" to clear it. Blank lines are
    // skipped without being counted as rejected. A rejected line leaves its control alone: after
    // 3, -1 and Purple the list is still at 1. Running out of lines cancels the dialog.
    struct Case {
        std::vector<std::string> lines;
        INT_PTR result;
        int colour, ticked, rejected;
    } cases[] = {
        {{"ok"}, IDOK, 1, 1, 0},
        {{"1000=2", "1001=off", "ok"}, IDOK, 2, 0, 0},
        {{"1000=BLUE", "OK"}, IDOK, 2, 1, 0},
        {{"1000 = Red", "1001=on", "ok"}, IDOK, 0, 1, 0},
        {{"1000=\"Green\"", "ok"}, IDOK, 1, 1, 0},
        {{"1000=none", "ok"}, IDOK, -1, 1, 0},
        {{"", "  ", "ok"}, IDOK, 1, 1, 0},
        {{"1000=0", "1001=off", "cancel"}, IDCANCEL, 1, 1, 0},
        {{"1000=0", "escape"}, IDCANCEL, 1, 1, 0},
        {{"close"}, IDCANCEL, 1, 1, 0},
        {{"1000=0"}, IDCANCEL, 1, 1, 0},
        {{}, IDCANCEL, 1, 1, 0},
        {{"1000=3", "1000=-1", "1000=Purple", "ok"}, IDOK, 1, 1, 3},
        {{"bogus", "1003=on", "1001=maybe", "=1", "1001=off", "ok"}, IDOK, 1, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        // The reset lets the count of rejected lines start at zero for each case. The handle made
        // in SetUp predates the reset, so the module is made again.
        cadtest::ResetHost();
        module = cadtest::MakeInstance(L"/modules/test_dialogs.arx", &kResources);
        TestDialog dialog;
        EXPECT_EQ(Run(dialog, c.lines), c.result);
        EXPECT_EQ(dialog.colour, c.colour);
        EXPECT_EQ(dialog.ticked, c.ticked);
        EXPECT_EQ(cad::host::RejectedInputLines(), c.rejected);
        EXPECT_TRUE(dialog.foundItself);
        // Once DoModal has returned, the handle may no longer lead to the dialog object, which
        // lives on the stack and ends with this pass.
        EXPECT_EQ(CWnd::FromHandle(dialog.GetSafeHwnd()), nullptr);
    }
}

TEST_F(DialogTest, ARejectedLineIsReportedWithWhereItCameFrom) {
    TestDialog dialog;
    // Four bad lines come first, and none of them closes the dialog; their position among the
    // answers gives the number in each message.
    Run(dialog, {"1000=7", "1000=Purple", "1001=maybe", "1002=kiwi", "ok"});
    // Controls are named by the labels the user sees, an unlabelled one by its number.
    EXPECT_NE(
        windows.str().find("answer 1: Test Dialog: list \"Pick one\" has no item 7 (items: 0 Red, 1 Green, 2 Blue)"),
        std::string::npos)
        << windows.str();
    EXPECT_NE(windows.str().find("answer 2: Test Dialog: list \"Pick one\" has no item \"Purple\""), std::string::npos)
        << windows.str();
    EXPECT_NE(windows.str().find("answer 3: Test Dialog: check box \"Tick me\" takes on or off, not \"maybe\""),
              std::string::npos)
        << windows.str();
    EXPECT_NE(windows.str().find("answer 4: Test Dialog: list 1002 has no item \"kiwi\""), std::string::npos)
        << windows.str();
    // The messages call the dialog by its title, not by its number as the report of a missing
    // template does.
    EXPECT_EQ(windows.str().find("dialog 300"), std::string::npos) << windows.str();
}

TEST_F(DialogTest, AValueNamingNoItemLeavesTheListEmpty) {
    // Valid indexes are 0 to 2, so 3 is the first one past the end. An index out of range comes
    // back as -1, not as the number that was put in.
    for (int initial : {3, 42, -1, -7}) {
        TestDialog dialog;
        dialog.initialColour = initial;
        EXPECT_EQ(Run(dialog, {"ok"}), IDOK);
        EXPECT_EQ(dialog.colour, -1) << initial;
    }
}

TEST_F(DialogTest, ListsAreFilledInTemplateOrderUnlessSorted) {
    TestDialog dialog;
    // An index counts positions as shown: 0 in the sorted list is Apple, although pear comes first
    // in the template.
    EXPECT_EQ(Run(dialog, {"1002=0", "1000=Blue", "ok"}), IDOK);
    EXPECT_EQ(dialog.fruit, 0);
    EXPECT_EQ(dialog.colour, 2);
    TestDialog again;
    Run(again, {"1002=pear", "ok"});
    EXPECT_EQ(again.fruit, 2);  // Apple, fig, pear
}

TEST_F(DialogTest, ButtonsGoThroughTheDialogsOwnHandlers) {
    TestDialog dialog;
    dialog.refuseOk = true;
    // Both refused presses of OK still reach OnOK and are counted; the dialog closes only when
    // escape reaches OnCancel.
    EXPECT_EQ(Run(dialog, {"ok", "ok", "escape"}), IDCANCEL);
    EXPECT_EQ(dialog.oks, 2);
    EXPECT_EQ(dialog.cancels, 1);
}

TEST_F(DialogTest, TheEndOfInputPressesEscape) {
    TestDialog dialog;
    dialog.refuseOk = true;
    // The only line is used up by the refused OK, so the missing next line has to act as a cancel
    // or the dialog would never end.
    EXPECT_EQ(Run(dialog, {"ok"}), IDCANCEL);
    EXPECT_EQ(dialog.cancels, 1);
}

// A person at a terminal sees the dialog drawn as a form.
class TerminalAnswers : public cad::host::Input {
public:
    explicit TerminalAnswers(std::vector<std::string> lines) : m_lines(std::move(lines)) {}
    // An empty optional means the end of input, unlike an empty string, which would be a blank
    // line.
    std::optional<std::string> readLine(const std::string&) override {
        if (m_next >= m_lines.size()) return std::nullopt;
        return m_lines[m_next++];
    }
    // This answer is what sets the form drawing apart from the scripted runs above.
    bool interactive() const override { return true; }

private:
    std::vector<std::string> m_lines;
    size_t m_next = 0;
};

TEST_F(DialogTest, OnATerminalTheDialogIsDrawnAsAForm) {
    TerminalAnswers terminal({"1001=off", "ok"});
    cad::host::SetInput(&terminal);
    TestDialog dialog;
    acDocManagerPtr()->pushResourceHandle(module);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    acDocManagerPtr()->popResourceHandle();
    // The input object is local to this test, so the host must let go of it before it is
    // destroyed.
    cad::host::SetInput(nullptr);
    std::string form = windows.str();
    // Both the ticked and the unticked box are expected, which proves the form is drawn again
    // after "1001=off" changes it.
    for (const char* part :
         {"Test Dialog", "Pick one", "[1000] Green", "0 Red, 1 Green, 2 Blue", "0 Apple, 1 fig, 2 pear",
          "[x] Tick me [1001]", "[ ] Tick me [1001]", "< OK >", "< Cancel >", "-----"})
        EXPECT_NE(form.find(part), std::string::npos) << part << "\n" << form;
    EXPECT_EQ(transcript.str(), "");
}

// A command is a plain function without arguments, so the module handle and the run count pass
// through globals.
int CommandRuns = 0;
HINSTANCE CommandModule = nullptr;
void DialogCommand() {
    ++CommandRuns;
    acDocManagerPtr()->pushResourceHandle(CommandModule);
    TestDialog dialog;
    dialog.DoModal();
    acDocManagerPtr()->popResourceHandle();
}

TEST_F(DialogTest, ACancelledDialogMarksTheCommandCancelled) {
    CommandModule = module;
    auto* stack = dynamic_cast<AcEdCommandStack*>(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"));
    ASSERT_EQ(stack->addCommand(L"G", L"_Dlg", L"Dlg", 0, DialogCommand), Acad::eOk);
    std::string error;
    cadtest::SetAnswers({"cancel"});
    // RunCommand returns true even though the dialog is cancelled: it tells that the command ran,
    // and the cancel shows only in the outcome. The second run checks that the mark does not carry
    // over.
    ASSERT_TRUE(cad::host::RunCommand("Dlg", error));
    EXPECT_TRUE(cad::host::LastCommandOutcome().cancelled);
    cadtest::SetAnswers({"ok"});
    ASSERT_TRUE(cad::host::RunCommand("Dlg", error));
    EXPECT_FALSE(cad::host::LastCommandOutcome().cancelled);
    EXPECT_EQ(CommandRuns, 2);
}

TEST_F(DialogTest, TheMainWindowHasAFrameworkObject) {
    // TestDialog passes this same object as its parent window. A null handle gives a null pointer,
    // not an object.
    CWnd* main = CWnd::FromHandle(adsw_acadMainWnd());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetSafeHwnd(), adsw_acadMainWnd());
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

}  // namespace
