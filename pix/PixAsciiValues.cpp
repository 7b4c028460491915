/*
 * Checks that nothing but white space follows the body values, and words the reader's error
 * messages. They draw on the shared read position, line number and value count.
 */
#include "PixAsciiValues.h"

#include "PixMessage.h"

namespace pix {

bool AsciiValues::Finish(std::string& error) {
    while (m_at != m_end && IsSpace(*m_at)) {
        // Line breaks are counted while skipping, so the message names the line where the stray
        // token stands.
        if (*m_at == '\n') ++m_line;
        ++m_at;
    }
    if (m_at == m_end) return true;
    // Only the first stray token is quoted, up to the next white space or the end.
    const char* start = m_at;
    while (m_at != m_end && !IsSpace(*m_at)) ++m_at;
    error = "line " + std::to_string(m_line) + ": trailing data " +
            QuoteToken(std::string_view(start, size_t(m_at - start))) + " after the last body value (" +
            std::to_string(m_index) + ")";
    return false;
}

std::string AsciiValues::Place() const {
    return "line " + std::to_string(m_line) + ", body value " + std::to_string(m_index);
}

// It answers false so that a caller can set the message and return failure in one statement.
bool AsciiValues::Fail(const std::string& what, std::string& error) const {
    error = Place() + ": " + what;
    return false;
}

bool AsciiValues::FailEnd(std::string& error) const {
    // With one value read of 12 declared, this reads "after 1 value of the 12".
    error = "line " + std::to_string(m_line) + ": body truncated: it ends after " + std::to_string(m_index) +
            (m_index == 1 ? " value" : " values") + " of the " + std::to_string(m_expected) + " the header declares";
    return false;
}

bool AsciiValues::FailToken(std::string_view token, const char* what, std::string& error) const {
    return Fail(QuoteToken(token) + " " + what, error);
}

}  // namespace pix
