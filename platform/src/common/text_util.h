#pragma once
// common/: what every part of the platform shares: text helpers and the record of calls for tests.
// Small text helpers the host's parts share.
#include <string>
#include <string_view>

#include "fileio/path_text.h"

namespace cad::text {

bool EqualNoCase(std::wstring_view a, std::wstring_view b);
std::string Trim(std::string_view s);
std::wstring Trim(std::wstring_view s);
// Parses a whole decimal integer (optional sign); false for anything else.
bool ParseInt(std::string_view s, long long& value);
// Letter case and absolute paths are the project's one helper's (fileio/path_text.h).
using fileio::AbsolutePath;
using fileio::EqualNoCase;
using fileio::Lower;

}  // namespace cad::text
