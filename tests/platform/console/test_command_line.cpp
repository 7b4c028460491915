// The command line: module output with the wide printf of the framework, and
// the transcript of prompts and answers.
#include "cad/cstring.h"
#include "cad/ed.h"
#include "host_fixture.h"

namespace {

using CommandLineTest = HostTest;

TEST_F(CommandLineTest, PrintfFormatsAsTheFrameworksWidePrintf) {
    acutPrintf(L"The PIX file contains a surface with %d rows and %d columns\n", 3, 4);
    acutPrintf(L"%s|%5s|%-3s|%c|%ls\n", L"wide", L"ab", L"x", L'q', L"long");
    acutPrintf(L"%%d %u %x %.2f %s\n", 7u, 255u, 1.005, L"caf\u00e9");
    EXPECT_EQ(cadtest::CommandLine(),
              L"The PIX file contains a surface with 3 rows and 4 columns\n"
              L"wide|   ab|x  |q|long\n"
              L"%d 7 ff 1.00 caf\u00e9\n");
    EXPECT_EQ(transcript.str(),
              "The PIX file contains a surface with 3 rows and 4 columns\n"
              "wide|   ab|x  |q|long\n"
              "%d 7 ff 1.00 caf\xC3\xA9\n");
}

TEST_F(CommandLineTest, EachPrintIsRecordedWithItsText) {
    acutPrintf(L"Created %d points\n", 12);
    acutPrintf(L"no newline");
    EXPECT_EQ(cadtest::EventsStartingWith("print"),
              (std::vector<std::string>{"print Created 12 points\n", "print no newline"}));
}

TEST_F(CommandLineTest, LongOutputIsNotCut) {
    std::wstring longText(5000, L'x');
    acutPrintf(L"%s.\n", longText.c_str());
    EXPECT_EQ(cadtest::CommandLine(), longText + L".\n");
}

// A host that runs a long time keeps only the recent part of what it printed,
// so that its memory does not grow with the length of the session.
TEST_F(CommandLineTest, ALongSessionKeepsOnlyTheRecentTranscript) {
    const std::wstring line(999, L'y');
    for (int i = 0; i < 5000; ++i) acutPrintf(L"%s\n", line.c_str());
    acutPrintf(L"last\n");
    const std::wstring kept = cadtest::CommandLine();
    EXPECT_GE(kept.size(), std::size_t{1} << 20);
    EXPECT_LE(kept.size(), std::size_t{2} << 20);
    EXPECT_EQ(kept.substr(kept.size() - 7), L"y\nlast\n");
}

TEST_F(CommandLineTest, PromptsAndAnswersGoToTheTranscriptOnlyWhenEchoed) {
    cadtest::SetAnswers({"first", "second"});
    EXPECT_EQ(cad::host::ReadInput("Command: "), std::optional<std::string>("first"));
    EXPECT_EQ(transcript.str(), "");
    EchoPrompts(true);
    EXPECT_EQ(cad::host::ReadInput("Command: "), std::optional<std::string>("second"));
    EXPECT_EQ(cad::host::ReadInput("Command: "), std::nullopt);
    EXPECT_EQ(transcript.str(), "Command: second\n");
}

// A person at a terminal sees the prompt before answering, and the answer is
// not echoed again (the terminal showed it).
class TerminalInput : public cad::host::Input {
public:
    std::optional<std::string> readLine(const std::string& prompt) override {
        prompts.push_back(prompt);
        if (lines.empty()) return std::nullopt;
        std::string line = lines.front();
        lines.erase(lines.begin());
        return line;
    }
    bool interactive() const override { return true; }
    std::vector<std::string> lines{"typed\r"};
    std::vector<std::string> prompts;
};

TEST_F(CommandLineTest, OnATerminalThePromptIsShownFirst) {
    TerminalInput terminal;
    cad::host::SetInput(&terminal);
    EXPECT_EQ(cad::host::ReadInput("Command: "), std::optional<std::string>("typed"));
    EXPECT_EQ(transcript.str(), "Command: ");
    EXPECT_EQ(terminal.prompts, std::vector<std::string>{"Command: "});
    cad::host::SetInput(nullptr);
}

TEST_F(CommandLineTest, WithoutInputEveryPromptMeetsTheEnd) {
    EXPECT_EQ(cad::host::ReadInput("Command: "), std::nullopt);
}

TEST_F(CommandLineTest, ResetHostForgetsTheTranscript) {
    acutPrintf(L"before\n");
    cadtest::ResetHost();
    EXPECT_EQ(cadtest::CommandLine(), L"");
}

}  // namespace
