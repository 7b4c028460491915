/*
 * Supplies the host with answers, taking queued ones first and then lines of the stream. Lines are
 * read with a limit on their length, counted, and cleaned of a byte order mark and a carriage
 * return before they are handed out; the count is what where() reports.
 */
#include "line_input.h"

#include <cctype>

namespace {

std::string TrimSpaces(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// std::getline, keeping at most `limit` bytes of the line; `cut` tells whether
// more were dropped.
bool ReadLine(std::istream& in, std::string& line, size_t limit, bool& cut) {
    line.clear();
    cut = false;
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        const int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) {
            // Sets the state as std::getline does: a last line without a newline is still
            // returned, and the next call then fails.
            in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
            return any;
        }
        any = true;
        if (c == '\n') return true;
        // Bytes past the limit are read but not kept, so the next call starts at the next line. A
        // line of exactly the limit is not cut.
        if (line.size() < limit)
            line += static_cast<char>(c);
        else
            cut = true;
    }
}

}  // namespace

LineInput::LineInput(std::istream& in, std::string label, bool interactive)
    : m_in(in), m_label(std::move(label)), m_interactive(interactive) {}

std::optional<std::string> LineInput::readLine(const std::string&) {
    // Queued answers are returned as they are, without the comment test and without counting a
    // line.
    if (!m_pending.empty()) {
        std::string answer = m_pending.front();
        m_pending.pop_front();
        return answer;
    }
    std::string line;
    for (;;) {
        bool cut = false;
        if (!m_in || !ReadLine(m_in, line, kMaxLineBytes, cut)) return std::nullopt;
        // Counted before the report and the skipping, so that line numbers match the file's own.
        ++m_line;
        if (cut) {
            if (m_report)
                m_report("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes; it is skipped");
            continue;
        }
        if (m_line == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A script's blank lines and comment lines (";" first) are skipped.
        std::string trimmed = TrimSpaces(line);
        if (m_interactive || (!trimmed.empty() && trimmed[0] != ';')) return line;
    }
}

std::string LineInput::where() const {
    if (m_interactive) return std::string();
    return (m_label.empty() ? std::string() : m_label + " ") + "line " + std::to_string(m_line);
}

// "  ARX  Load a.arx " gives "ARX" and "Load a.arx"; a blank line gives two empty strings.
void SplitFirstWord(const std::string& line, std::string& word, std::string& rest) {
    std::string t = TrimSpaces(line);
    size_t space = 0;
    while (space < t.size() && !std::isspace(static_cast<unsigned char>(t[space]))) ++space;
    word = t.substr(0, space);
    rest = TrimSpaces(t.substr(space));
}
