#pragma once
// common/: what every part of the platform shares: text helpers and the record of calls for tests.
// Small text helpers the host's parts share.
#include <string>
#include <string_view>

#include "fileio/path_text.h"

namespace cad::text {

// Wide text in any letter case, as the platform's names are compared
// (symbol tables, system variables, list items): towlower's.
bool EqualNoCase(std::wstring_view a, std::wstring_view b);
// Less than 0, 0 or more than 0 as A comes before, with or after B.
int CompareNoCase(std::wstring_view a, std::wstring_view b);
bool LessNoCase(std::wstring_view a, std::wstring_view b);
std::wstring Lower(std::wstring_view s);
std::string Trim(std::string_view s);
std::wstring Trim(std::wstring_view s);
// Parses a whole decimal integer (optional sign); false for anything else.
bool ParseInt(std::string_view s, long long& value);
// Letter case and absolute paths are the project's one helper's (fileio/path_text.h).
using fileio::AbsolutePath;
using fileio::EqualNoCase;
using fileio::Lower;

}  // namespace cad::text
