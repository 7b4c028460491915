#pragma once
// Where the settings store lives, reading it and saving it atomically.
#include <string>

#include "win32/registry_file.h"

namespace cad::registry {

// $CADHOST_REGISTRY, else $XDG_CONFIG_HOME/cadhost/registry.reg, else
// ~/.config/cadhost/registry.reg.
std::string StorePath();
// The store as the file holds it now. A missing file is an empty store; an
// unreadable or damaged one is reported (once per host) and read as empty.
Store Load();
// Writes STORE to the file, replaced whole as fileio::ReplaceFile does.
// ERROR_SUCCESS, or the Win32 error code of what failed, reported (once per
// host) on the windows stream; the old file is then left as it was.
long Save(const Store& store);
// Forgets which problems were reported.
void ResetReports();

}  // namespace cad::registry
