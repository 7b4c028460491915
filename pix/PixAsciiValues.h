#pragma once
// Walks the numbers of an ASCII body one by one, keeping the line and the index
// of the current value so that every error can say where it is.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "PixNumber.h"

namespace pix {

class AsciiValues {
public:
    // `body` runs from the body's first byte to the end of the file; its first
    // byte is on file line `firstLine`; the header declares `expected` values.
    AsciiValues(std::string_view body, int firstLine, uint64_t expected)
        : m_at(body.data()), m_end(body.data() + body.size()), m_line(firstLine), m_expected(expected) {}

    // Reads the next number. On failure returns false with `error` set.
    bool NextDecimal(double& value, std::string& error) {
        std::string_view token;
        if (!NextToken(token, error)) return false;
        NumberStatus status = ParseDecimal(token, value);
        if (status == NumberStatus::Ok) return true;
        return FailToken(token, NumberProblem(status), error);
    }

    // Reads the next number, or the word `nan` in any letter case, which gives
    // a quiet NaN: a missing point of a grid whose header says `missing nan`.
    bool NextDecimalOrNan(double& value, std::string& error) {
        std::string_view token;
        if (!NextToken(token, error)) return false;
        NumberStatus status = ParseDecimal(token, value);
        if (status == NumberStatus::Ok) return true;
        if (IsNanWord(token)) {
            value = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        return FailToken(token, NumberProblem(status), error);
    }

    // Reads the next plain whole number (a face index).
    bool NextWhole(int64_t& value, std::string& error) {
        std::string_view token;
        if (!NextToken(token, error)) return false;
        WholeStatus status = ParseWhole(token, value);
        if (status == WholeStatus::Ok) return true;
        return FailToken(token, status == WholeStatus::OutOfRange ? "is out of range" : "is not a whole number", error);
    }

    // After the last value: only white space may remain.
    bool Finish(std::string& error);

    // "line 12, value 5": where the value read last stands.
    std::string Place() const;
    uint64_t ValueIndex() const { return m_index; }

    // Sets `error` to `what` prefixed with the place of the last value; returns false.
    bool Fail(const std::string& what, std::string& error) const;

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

    bool NextToken(std::string_view& token, std::string& error) {
        while (m_at != m_end && IsSpace(*m_at)) {
            if (*m_at == '\n') ++m_line;
            ++m_at;
        }
        if (m_at == m_end) return FailEnd(error);
        const char* start = m_at;
        while (m_at != m_end && !IsSpace(*m_at)) ++m_at;
        token = std::string_view(start, size_t(m_at - start));
        ++m_index;
        return true;
    }

    bool FailEnd(std::string& error) const;
    bool FailToken(std::string_view token, const char* what, std::string& error) const;

    const char* m_at;
    const char* m_end;
    int m_line;
    uint64_t m_expected;
    uint64_t m_index = 0;  // 1-based index of the value read last
};

}  // namespace pix
