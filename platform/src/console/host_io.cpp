/*
 * Carries the host's text out and its answers in, around one shared Io state. Output goes to the
 * command-line or windows stream; command-line text is also added to the transcript. Ask takes a
 * line from the current input, remembers where it came from and echoes it if needed; Reject then
 * uses that place in its message, so it must run before the next Ask.
 */
#include "console/host_io.h"

#include <iostream>
#include <memory>
#include <vector>

#include "cad/cstring.h"
#include "cad/testing.h"
#include "common/keep_recent.h"
#include "console/progress_display.h"

namespace {

// Answers given by a test with SetAnswers, one line each.
class AnswerInput : public cad::host::Input {
public:
    explicit AnswerInput(std::vector<std::string> lines) : m_lines(std::move(lines)) {}
    std::optional<std::string> readLine(const std::string&) override {
        if (m_next >= m_lines.size()) return std::nullopt;
        return m_lines[m_next++];
    }
    // m_next has already moved past the answer just read, so the first one reports "answer 1".
    std::string where() const override { return "answer " + std::to_string(m_next); }

private:
    std::vector<std::string> m_lines;
    size_t m_next = 0;
};

constexpr std::size_t kTranscriptKept = std::size_t{1} << 20;

struct Io {
    cad::host::Options options;
    cad::host::Input* input = nullptr;
    std::unique_ptr<AnswerInput> answers;
    std::wstring transcript;
    std::string where;
    int rejected = 0;
};

Io& TheIo() {
    static Io io;
    return io;
}

// An input set by the host wins over answers set by a test; with neither, the result is null and
// Ask reports the end of input.
cad::host::Input* CurrentInput() {
    Io& io = TheIo();
    if (io.input) return io.input;
    return io.answers.get();
}

}  // namespace

namespace cad::host {
Input::~Input() = default;

// Only the pointer is kept: the caller owns the input, which must outlive its use here or be
// replaced with null first.
void SetInput(Input* input) { TheIo().input = input; }

std::optional<std::string> ReadInput(const std::string& prompt) { return ui::Ask(prompt, ui::Surface::CommandLine); }
int RejectedInputLines() { return ui::RejectedCount(); }
}  // namespace cad::host

namespace cad::ui {

void Configure(const host::Options& options) { TheIo().options = options; }

// The options stay as they are, so the streams and echo setting survive a reset.
void ResetIo() {
    Io& io = TheIo();
    io.input = nullptr;
    io.answers.reset();
    io.transcript.clear();
    io.where.clear();
    io.rejected = 0;
}

std::ostream& CommandLineStream() {
    Io& io = TheIo();
    return io.options.commandLine ? *io.options.commandLine : std::cout;
}

std::ostream& WindowsStream() {
    Io& io = TheIo();
    return io.options.windows ? *io.options.windows : std::cerr;
}

bool EchoPrompts() { return TheIo().options.echoPrompts; }

void WriteCommandLine(const std::wstring& text) {
    // A host can run for a long time: of what it printed, only the recent
    // part is kept (at least kTranscriptKept characters, at most twice that).
    std::wstring& transcript = TheIo().transcript;
    transcript += text;
    cad::KeepRecent(transcript, kTranscriptKept);
    cad::progress::Clear();
    // The other stream is flushed before this one is written, so that the two keep their order
    // when both lead to the same terminal.
    WindowsStream().flush();
    CommandLineStream() << cad::ToUtf8(text);
    CommandLineStream().flush();
}

void WriteWindows(const std::string& utf8) {
    cad::progress::Clear();
    CommandLineStream().flush();
    WindowsStream() << utf8;
    WindowsStream().flush();
}

void WriteHostRemark(const std::wstring& text) {
    if (EchoPrompts())
        WriteCommandLine(text);
    else
        WriteWindows(cad::ToUtf8(text));
}

bool Interactive() {
    host::Input* input = CurrentInput();
    return input && input->interactive();
}

// A terminal shows the prompt before the read, as the user has to see it. Other input is echoed
// after the read, prompt and answer together, and just for the command-line surface.
std::optional<std::string> Ask(const std::string& prompt, Surface surface) {
    host::Input* input = CurrentInput();
    if (!input) return std::nullopt;
    bool interactive = input->interactive();
    if (interactive) {
        if (surface == Surface::CommandLine)
            WriteCommandLine(cad::FromUtf8(prompt));
        else
            WriteWindows(prompt);
    }
    std::optional<std::string> line = input->readLine(prompt);
    TheIo().where = input->where();
    // A line from a file with CRLF ends still carries its '\r', which would otherwise become part
    // of the answer.
    if (line && !line->empty() && line->back() == '\r') line->pop_back();
    if (line && !interactive && surface == Surface::CommandLine && EchoPrompts())
        WriteCommandLine(cad::FromUtf8(prompt + *line + "\n"));
    // At the end of input nobody pressed Enter, so the cursor still stands behind the prompt; the
    // line break keeps later text off that line.
    if (interactive && !line) {
        if (surface == Surface::CommandLine)
            WriteCommandLine(L"\n");
        else
            WriteWindows("\n");
    }
    return line;
}

std::string Where() { return TheIo().where; }

void Reject(const std::string& message) {
    ++TheIo().rejected;
    std::string where = Where();
    WriteWindows((where.empty() ? std::string() : where + ": ") + message + "\n");
}

int RejectedCount() { return TheIo().rejected; }

}  // namespace cad::ui

namespace cadtest {

std::wstring CommandLine() { return TheIo().transcript; }

// Replaces earlier answers and starts again at the first, but has no effect on Ask while a host
// input is set.
void SetAnswers(std::vector<std::string> lines) { TheIo().answers = std::make_unique<AnswerInput>(std::move(lines)); }

}  // namespace cadtest
