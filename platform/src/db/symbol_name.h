#pragma once
// The rules for names of symbol table records (layers, blocks).
#include <string>

namespace cad::db {

// Not empty, at most 255 characters, no control character and none of
// <>/\":;?*|,=`.
bool IsValidSymbolName(const std::wstring& name);
// The name as lookups compare it: case folded.
std::wstring FoldSymbolName(const wchar_t* name);

}  // namespace cad::db
