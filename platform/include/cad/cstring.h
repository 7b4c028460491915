#pragma once
// CString: the framework's wide string. A value type over std::wstring with the
// printf-style formatting and comparisons that MFC code expects.
#include <cstdarg>
#include <string>
#include <string_view>

#include "cad/export.h"

class CAD_API CString {
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text ? text : L"") {}
    CString(const wchar_t* text, int length) : m_text(text, static_cast<size_t>(length)) {}
    CString(std::wstring text) : m_text(std::move(text)) {}
    // Narrow text is taken as UTF-8.
    explicit CString(const char* utf8);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const wchar_t* GetString() const { return m_text.c_str(); }
    operator const wchar_t*() const { return m_text.c_str(); }
    wchar_t GetAt(int i) const { return m_text[static_cast<size_t>(i)]; }

    // printf-style formatting with wide format strings (%s takes a wide string).
    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);

    int Compare(const wchar_t* other) const { return m_text.compare(other ? other : L""); }
    int CompareNoCase(const wchar_t* other) const;

    CString& operator=(const wchar_t* text) {
        m_text = text ? text : L"";
        return *this;
    }
    CString& operator+=(const CString& other) {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(const wchar_t* other) {
        m_text += other ? other : L"";
        return *this;
    }
    CString& operator+=(wchar_t c) {
        m_text += c;
        return *this;
    }

    friend CString operator+(CString a, const CString& b) {
        a += b;
        return a;
    }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }

    const std::wstring& str() const { return m_text; }
    // The text as UTF-8, for files and terminals.
    std::string ToUtf8() const;

private:
    std::wstring m_text;
};

namespace cad {
CAD_API std::string ToUtf8(std::wstring_view text);
CAD_API std::wstring FromUtf8(std::string_view text);
// vswprintf into a growing buffer; %s is a wide string as in MSVC's wide printf.
CAD_API std::wstring FormatWideV(const wchar_t* format, va_list args);
}  // namespace cad
