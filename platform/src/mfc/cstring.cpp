/*
 * Converts text between wide characters and UTF-8, and formats wide text from format strings
 * written for MSVC. One wchar_t is taken as one whole code point, so surrogate pairs are neither
 * made nor joined, and what cannot be converted becomes U+FFFD instead of an error. CString builds
 * on these functions: Format passes to FormatV, which stores what FormatWideV returns.
 */
#include "cad/cstring.h"

#include <cwchar>
#include <vector>

#include "common/text_util.h"

namespace cad {

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        // UTF-8 has no form for surrogates or for values past U+10FFFF.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC, for example, becomes E2 82 AC: its top four bits, then two groups of six.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring FromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        uint32_t c = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b >> 5) == 0x6) {
            // The high bits of the first byte give the length and its low bits start the value: C3
            // A9 begins with 3, and 3 << 6 | 0x29 makes U+00E9.
            len = 2;
            c = b & 0x1F;
        } else if ((b >> 4) == 0xE) {
            len = 3;
            c = b & 0x0F;
        } else if ((b >> 3) == 0x1E) {
            len = 4;
            c = b & 0x07;
        } else {
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives one U+FFFD for all that is left.
        if (i + len > text.size()) {
            out += static_cast<wchar_t>(0xFFFD);
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb >> 6) != 0x2) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out += static_cast<wchar_t>(0xFFFD);
            // Only the first byte is passed over, so that good characters behind it are still
            // read: E2 41 42 gives U+FFFD, "A", "B".
            ++i;
            continue;
        }
        // An encoded surrogate, a code point past U+10FFFF or a longer form
        // than needed is no character: it reads as U+FFFD, so that a text
        // read and written again stays the same text.
        static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || c < kShortest[len]) c = 0xFFFD;
        out += static_cast<wchar_t>(c);
        i += len;
    }
    return out;
}

// MSVC's wide printf reads %s and %c as wide; glibc's reads them as narrow
// unless written %ls and %lc. Rewrite the conversions before formatting.
static std::wstring ToGlibcFormat(const wchar_t* format) {
    // "%-5s" becomes "%-5ls", while "%d" and "%%" stay as they are.
    std::wstring out;
    for (const wchar_t* p = format; *p; ++p) {
        out += *p;
        if (*p != L'%') continue;
        ++p;
        if (*p == L'%') {
            out += *p;
            continue;
        }
        while (*p && std::wcschr(L"-+ #0123456789.*", *p)) out += *p++;
        bool hasLength = false;
        while (*p && std::wcschr(L"hlLqjzt", *p)) {
            hasLength = true;
            out += *p++;
        }
        // The format ended inside a conversion; without this break the loop's ++p would step past
        // the terminating null.
        if (!*p) break;
        // A length already written is respected, so "%hs" stays narrow and "%ls" does not get a
        // second l.
        if (!hasLength && (*p == L's' || *p == L'c')) out += L'l';
        out += *p;
    }
    return out;
}

// vswprintf does not tell how much room it needs, and a negative result can mean a short buffer or
// a real error. So the buffer grows fourfold from 256 characters and the call is repeated; once a
// buffer of more than 2^24 characters has failed too, the result is an empty string.
std::wstring FormatWideV(const wchar_t* format, va_list args) {
    std::wstring fmt = ToGlibcFormat(format ? format : L"");
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        // Formatting uses up a va_list, so each try needs its own copy.
        va_copy(copy, args);
        int n = std::vswprintf(buffer.data(), buffer.size(), fmt.c_str(), copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size())
            return std::wstring(buffer.data(), static_cast<size_t>(n));
        if (buffer.size() > (1u << 24)) return std::wstring();
        buffer.resize(buffer.size() * 4);
    }
}

}  // namespace cad

CString::CString(const char* utf8) : m_text(cad::FromUtf8(utf8 ? utf8 : "")) {}

void CString::Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const wchar_t* format, va_list args) { m_text = cad::FormatWideV(format, args); }

int CString::CompareNoCase(const wchar_t* other) const {
    // As C strings: each ends at its first null.
    return cad::text::CompareNoCase(m_text.c_str(), other ? other : L"");
}

std::string CString::ToUtf8() const { return cad::ToUtf8(m_text); }
