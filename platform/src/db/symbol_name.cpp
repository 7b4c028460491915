/*
 * Tests names character by character and folds them into lookup keys.
 */
#include "db/symbol_name.h"

#include <cwchar>

#include "common/text_util.h"

namespace cad::db {

bool IsValidSymbolName(const std::wstring& name) {
    if (name.empty() || name.size() > 255) return false;
    for (wchar_t c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        // wcschr would also match a zero character, but the range test has already refused it.
        if (std::wcschr(L"<>/\\\":;?*|,=`", c)) return false;
    }
    return true;
}

std::wstring FoldSymbolName(const wchar_t* name) { return cad::text::Lower(name); }

}  // namespace cad::db
