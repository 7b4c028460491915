#pragma once
// Input for the host from a stream of lines: a script file, or standard input
// (a terminal or a pipe). A script's blank lines and comment lines (beginning
// with ";") are skipped. Text typed after a command on the same line is handed
// out as the next answers. A line longer than kMaxLineBytes is reported and
// skipped, so a line without end cannot fill the memory or the transcript.
#include <deque>
#include <functional>
#include <istream>
#include <string>

#include "cad/host.h"

class LineInput : public cad::host::Input {
public:
    static constexpr size_t kMaxLineBytes = 64 * 1024;

    // LABEL names the source in messages ("build.scr"); INTERACTIVE when a
    // person types at a terminal.
    LineInput(std::istream& in, std::string label, bool interactive);

    std::optional<std::string> readLine(const std::string& prompt) override;
    bool interactive() const override { return m_interactive; }
    // "build.scr line 12"; empty on a terminal.
    std::string where() const override;

    // ANSWER is read before the next line of the stream.
    void pushAnswer(std::string answer) { m_pending.push_back(std::move(answer)); }
    void dropAnswers() { m_pending.clear(); }
    // REPORT hears of each line that is skipped as too long, right after it
    // was read (so where() names it).
    void onSkippedLine(std::function<void(const std::string&)> report) { m_report = std::move(report); }

private:
    std::istream& m_in;
    std::string m_label;
    bool m_interactive;
    int m_line = 0;
    std::deque<std::string> m_pending;
    std::function<void(const std::string&)> m_report;
};

// Splits LINE into its first word and the rest, both trimmed.
void SplitFirstWord(const std::string& line, std::string& word, std::string& rest);
