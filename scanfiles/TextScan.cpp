#include "TextScan.h"

#include <charconv>
#include <cmath>

namespace scanfiles {

bool ParseNumber(std::string_view field, double& value) {
    const char* begin = field.data();
    const char* end = begin + field.size();
    // from_chars takes no '+'; a sign must still be followed by the number.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin == end || *begin == '-' || *begin == '+') return false;
    }
    if (begin == end) return false;
    // Only decimal notation: words such as "inf" or "nan" are refused here,
    // before from_chars would take them.
    const char first = *begin == '-' && begin + 1 != end ? begin[1] : *begin;
    if (!(first >= '0' && first <= '9') && first != '.') return false;
    auto result = std::from_chars(begin, end, value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool ParseWhole(std::string_view field, int64_t& value) {
    const char* begin = field.data();
    const char* end = begin + field.size();
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin == end || *begin == '-') return false;
    }
    if (begin == end) return false;
    auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool IsEmptyLine(std::string_view line, char comment) {
    for (char c : line) {
        if (IsBlank(c)) continue;
        return comment != 0 && c == comment;
    }
    return true;
}

std::string Quote(std::string_view field) {
    constexpr size_t kShown = 40;
    std::string text = "\"";
    for (size_t i = 0; i < field.size() && i < kShown; ++i) {
        unsigned char c = static_cast<unsigned char>(field[i]);
        text += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    if (field.size() > kShown) text += "...";
    return text + "\"";
}

std::string AtLine(const std::string& name, size_t line, const std::string& what) {
    return name + ": line " + std::to_string(line) + ": " + what;
}

std::string AtByte(const std::string& name, size_t offset, const std::string& what) {
    return name + ": byte " + std::to_string(offset) + ": " + what;
}

}  // namespace scanfiles
