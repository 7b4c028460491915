/*
 * Folds, compares, trims and parses text for the host. The wide comparisons share CompareNoCase,
 * which folds one character at a time through LowerChar, so equality, ordering and Lower agree on
 * letter case.
 */
#include "common/text_util.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cwctype>

namespace cad::text {

namespace {

wint_t LowerChar(wchar_t c) { return std::towlower(static_cast<wint_t>(c)); }

}  // namespace

bool EqualNoCase(std::wstring_view a, std::wstring_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

// The first differing folded character decides; if one text is the start of the other, the shorter
// comes first: "AB" against "abc" gives -1.
int CompareNoCase(std::wstring_view a, std::wstring_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const wint_t ca = LowerChar(a[i]), cb = LowerChar(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool LessNoCase(std::wstring_view a, std::wstring_view b) { return CompareNoCase(a, b) < 0; }

std::wstring Lower(std::wstring_view s) {
    std::wstring out(s);
    for (wchar_t& c : out) c = static_cast<wchar_t>(LowerChar(c));
    return out;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::wstring Trim(std::wstring_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::iswspace(static_cast<wint_t>(s[b]))) ++b;
    while (e > b && std::iswspace(static_cast<wint_t>(s[e - 1]))) --e;
    return std::wstring(s.substr(b, e - b));
}

// Leaves value untouched on failure. strtoll would skip leading white space, so that is refused
// beforehand; the end check then refuses "12x" and a lone sign, and errno a number out of range.
bool ParseInt(std::string_view s, long long& value) {
    std::string text(s);
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    value = v;
    return true;
}

}  // namespace cad::text
