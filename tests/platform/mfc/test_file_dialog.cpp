// The file prompt: a path typed at the command line, or a cancel.
#include <filesystem>

#include "cad/cstring.h"
#include "cad/ed.h"
#include "cad/mfc.h"
#include "cad/rx.h"
#include "host_fixture.h"

namespace {

// Pairs of description and pattern are separated by bars, and a double bar ends the list. The
// description is the part the prompt shows.
const wchar_t kFilter[] = L"Dr. Picza PIX Files (*.pix)|*.pix||";

class FileDialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The current directory belongs to the whole process, so it is kept here and put back in
        // TearDown. The base SetUp must run first, because it provides the scratch directory.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(scratch);
    }
    void TearDown() override {
        // The process leaves the scratch directory before the base class tears the fixture down.
        std::filesystem::current_path(previous);
        HostTest::TearDown();
    }
    // Asks as the import does and returns the result and the path.
    std::pair<INT_PTR, std::string> Ask(std::vector<std::string> answers, DWORD flags = 6) {
        cadtest::SetAnswers(std::move(answers));
        CFileDialog dialog(TRUE, L"pix", nullptr, flags, kFilter, nullptr, 0, TRUE);
        INT_PTR result = dialog.DoModal();
        return {result, dialog.GetPathName().ToUtf8()};
    }
    std::filesystem::path previous;
};

TEST_F(FileDialogTest, TheAnswerBecomesAFullPathWithTheDefaultExtension) {
    std::string root = std::filesystem::current_path().string();
    // The default extension is added only if the last part of the path has none: the dot in
    // /data.d does not count, and .txt and .PIX stay as typed. Outer blanks and quotes are
    // removed, while blanks and semicolons inside are ordinary characters.
    struct Case {
        std::string typed, path;
    } cases[] = {
        {"scan.pix", root + "/scan.pix"},
        {"scan", root + "/scan.pix"},
        {"sub/../scan.PIX", root + "/scan.PIX"},
        {"/data/grid", "/data/grid.pix"},
        {"/data.d/grid", "/data.d/grid.pix"},
        {"  \"/with space/scan.txt\"  ", "/with space/scan.txt"},
        {"./odd name;rm -rf x.pix", root + "/odd name;rm -rf x.pix"},
    };
    for (const Case& c : cases) {
        auto [result, path] = Ask({c.typed});
        EXPECT_EQ(result, IDOK) << c.typed;
        EXPECT_EQ(path, c.path) << c.typed;
    }
    EXPECT_EQ(cadtest::EventsStartingWith("filedialog").size(), std::size(cases));
}

TEST_F(FileDialogTest, CancelAndTheEndOfInputCancel) {
    // The cancel word works in any case. Blank lines are no answer, so the last list runs on to
    // the end of input and cancels too.
    for (const std::vector<std::string>& answers :
         {std::vector<std::string>{"*cancel*"}, std::vector<std::string>{"*CANCEL*"}, std::vector<std::string>{},
          std::vector<std::string>{"", "  "}}) {
        auto [result, path] = Ask(answers);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(path, "");
    }
}

TEST_F(FileDialogTest, ThePromptNamesTheFilter) {
    EchoPrompts(true);
    Ask({"scan.pix"});
    EXPECT_EQ(transcript.str(), "Select a PIX file [Dr. Picza PIX Files (*.pix)]: scan.pix\n");
}

TEST_F(FileDialogTest, AFileThatMustExistIsAskedForAgain) {
    WriteFile("there.pix", "PIX 1\n");
    // The extension is added before the file is looked for: "missing" is reported as missing.pix,
    // and "there" finds there.pix. The first answer counts as one rejected line and the prompt
    // then repeats.
    auto [result, path] = Ask({"missing", "there"}, OFN_FILEMUSTEXIST);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(path, (std::filesystem::current_path() / "there.pix").string());
    EXPECT_EQ(cad::host::RejectedInputLines(), 1);
    EXPECT_NE(windows.str().find("missing.pix"), std::string::npos);
}

// The command function takes and returns nothing, so its result is passed out through this global.
bool Cancelled = false;
void PromptCommand() {
    CFileDialog dialog(TRUE, L"pix", nullptr, 6, kFilter);
    Cancelled = dialog.DoModal() == IDCANCEL;
}

TEST_F(FileDialogTest, ACancelMarksTheCommandCancelled) {
    auto* stack = dynamic_cast<AcEdCommandStack*>(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"));
    ASSERT_EQ(stack->addCommand(L"G", L"_Prompt", L"Prompt", 0, PromptCommand), Acad::eOk);
    std::string error;
    cadtest::SetAnswers({"*cancel*"});
    // The command is found although its name is typed in lower case. It returns true even when
    // cancelled; the cancel is read from the outcome.
    ASSERT_TRUE(cad::host::RunCommand("prompt", error));
    EXPECT_TRUE(Cancelled);
    EXPECT_TRUE(cad::host::LastCommandOutcome().cancelled);
    // No file a.pix is made here: without OFN_FILEMUSTEXIST the prompt accepts a name that does
    // not exist.
    cadtest::SetAnswers({"a.pix"});
    ASSERT_TRUE(cad::host::RunCommand("prompt", error));
    EXPECT_FALSE(cad::host::LastCommandOutcome().cancelled);
}

}  // namespace
