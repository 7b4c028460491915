#include "db/symbol_name.h"

#include <cwchar>
#include <cwctype>

namespace cad::db {

bool IsValidSymbolName(const std::wstring& name) {
    if (name.empty() || name.size() > 255) return false;
    for (wchar_t c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        if (std::wcschr(L"<>/\\\":;?*|,=`", c)) return false;
    }
    return true;
}

std::wstring FoldSymbolName(const wchar_t* name) {
    std::wstring key(name);
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return key;
}

}  // namespace cad::db
