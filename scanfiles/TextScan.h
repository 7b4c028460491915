#pragma once
// Small helpers for reading text sources: lines with their numbers, blank
// separated fields; their numbers are read by pix/PixNumber.h (ParseFieldNumber,
// ParseFieldWhole), exactly (every digit kept).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "PixNumber.h"

namespace scanfiles {

// The lines of TEXT, without their line end (LF, or CR LF).
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}

    // The next line; false at the end of the text.
    bool Next(std::string_view& line) {
        if (m_pos >= m_text.size()) return false;
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) end = m_text.size();
        line = m_text.substr(m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A last line without a line end leaves the offset at the text's end.
        m_pos = end == m_text.size() ? end : end + 1;
        ++m_number;
        return true;
    }
    // The number of the line Next gave last (1 for the first).
    size_t Number() const { return m_number; }
    // Bytes not yet given as lines.
    size_t Remaining() const { return m_pos >= m_text.size() ? 0 : m_text.size() - m_pos; }
    size_t Offset() const { return m_pos; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_number = 0;
};

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The blank-separated fields of one line.
class FieldReader {
public:
    explicit FieldReader(std::string_view line) : m_line(line) {}

    bool Next(std::string_view& field) {
        while (m_pos < m_line.size() && IsBlank(m_line[m_pos])) ++m_pos;
        if (m_pos >= m_line.size()) return false;
        size_t start = m_pos;
        while (m_pos < m_line.size() && !IsBlank(m_line[m_pos])) ++m_pos;
        field = m_line.substr(start, m_pos - start);
        return true;
    }
    bool AtEnd() {
        while (m_pos < m_line.size() && IsBlank(m_line[m_pos])) ++m_pos;
        return m_pos >= m_line.size();
    }
    // What is left of the line, blanks at its start skipped.
    std::string_view Rest() {
        AtEnd();
        return m_line.substr(m_pos);
    }

private:
    std::string_view m_line;
    size_t m_pos = 0;
};

// True when LINE holds nothing but blanks, or is a comment starting with
// COMMENT (0 for none) after its blanks.
bool IsEmptyLine(std::string_view line, char comment = 0);

// FIELD as it can be shown in a message: quoted, cut short, control bytes
// shown as '?'.
std::string Quote(std::string_view field);

// "NAME: line N: WHAT" and "NAME: byte N: WHAT".
std::string AtLine(const std::string& name, size_t line, const std::string& what);
std::string AtByte(const std::string& name, size_t offset, const std::string& what);

}  // namespace scanfiles
