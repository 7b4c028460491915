/*
 * Finds the module's own file through its stored handle and splits off the drive and directory.
 */
#include "module_paths.h"

HINSTANCE ModuleInstance = nullptr;

void GetModuleFolder(wchar_t (&drive)[_MAX_DRIVE], wchar_t (&dir)[_MAX_DIR]) {
    // Zeroed so that a failed lookup leaves an empty path to split.
    wchar_t path[MAX_PATH] = {0};
    GetModuleFileNameW(ModuleInstance, path, MAX_PATH);
    drive[0] = 0;
    dir[0] = 0;
    _wsplitpath(path, drive, dir, nullptr, nullptr);
}
