#pragma once
// common/: what every part of the platform shares: text helpers and the record of calls for tests.
// Small text helpers the host's parts share.
#include <string>
#include <string_view>

namespace cad::text {

bool EqualNoCase(std::wstring_view a, std::wstring_view b);
bool EqualNoCase(std::string_view a, std::string_view b);
std::string Trim(std::string_view s);
std::wstring Trim(std::wstring_view s);
std::string Lower(std::string_view s);
// Parses a whole decimal integer (optional sign); false for anything else.
bool ParseInt(std::string_view s, long long& value);
// An absolute, lexically normal form of PATH (relative to the current folder).
std::string AbsolutePath(const std::string& path);

}  // namespace cad::text
