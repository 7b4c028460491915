/*
 * Words the places and fields that readers' messages quote, and tells lines without data from
 * those that hold some.
 */
#include "TextScan.h"

namespace scanfiles {

bool IsEmptyLine(std::string_view line, char comment) {
    for (char c : line) {
        if (IsBlank(c)) continue;
        // The first character that is not blank decides: with comment '#', "  # x" counts as empty
        // and "1 # x" does not.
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
