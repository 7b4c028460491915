/*
 * Splits a path into drive, folder, name and extension as views of the caller's string, then
 * copies each into its buffer. Joined in that order the parts give the path back, unless one was
 * cut to fit. A null path gives four empty parts.
 */
#include <algorithm>
#include <cwchar>
#include <string_view>

#include "cad/win32.h"

namespace {

// Copies PART into OUT (capacity CAPACITY characters with the NUL), truncating.
void CopyPart(std::wstring_view part, wchar_t* out, size_t capacity) {
    // A null buffer means that the caller does not want this part.
    if (!out) return;
    // One place is kept for the NUL, so capacity must be at least 1.
    size_t n = std::min(part.size(), capacity - 1);
    std::wmemcpy(out, part.data(), n);
    out[n] = L'\0';
}

}  // namespace

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
    std::wstring_view rest = path ? std::wstring_view(path) : std::wstring_view();
    std::wstring_view drivePart;
    if (rest.size() >= 2 && rest[1] == L':' &&
        ((rest[0] >= L'A' && rest[0] <= L'Z') || (rest[0] >= L'a' && rest[0] <= L'z'))) {
        drivePart = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    size_t lastSeparator = rest.find_last_of(L"/\\");
    std::wstring_view dirPart =
        lastSeparator == std::wstring_view::npos ? std::wstring_view() : rest.substr(0, lastSeparator + 1);
    std::wstring_view name = rest.substr(dirPart.size());
    // Only the name is searched, so a dot in a folder is no extension: "a.b\c" has none, and
    // "x.tar.gz" gives "x.tar" and ".gz".
    size_t dot = name.find_last_of(L'.');
    std::wstring_view fnamePart = dot == std::wstring_view::npos ? name : name.substr(0, dot);
    std::wstring_view extPart = dot == std::wstring_view::npos ? std::wstring_view() : name.substr(dot);
    CopyPart(drivePart, drive, _MAX_DRIVE);
    CopyPart(dirPart, dir, _MAX_DIR);
    CopyPart(fnamePart, fname, _MAX_FNAME);
    CopyPart(extPart, ext, _MAX_EXT);
}
