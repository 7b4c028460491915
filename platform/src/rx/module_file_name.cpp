/*
 * Copies the path of a module's record, or the host's own for a null handle, into the caller's
 * buffer, cut to fit and null-terminated.
 */
#include <algorithm>
#include <cwchar>

#include "cad/win32.h"
#include "rx/module_record.h"

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    HINSTANCE record = module ? module : cad::modules::HostInstance();
    if (!cad::modules::IsRecord(record) || !buffer || size == 0) return 0;
    const std::wstring& path = record->path;
    // A size of 5 leaves room for 4 characters and the terminator, and 4 is returned.
    size_t n = std::min<size_t>(path.size(), size - 1);
    std::wmemcpy(buffer, path.data(), n);
    buffer[n] = L'\0';
    return static_cast<DWORD>(n);
}
