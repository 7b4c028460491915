#pragma once
// The host's record of a module: what a module's HINSTANCE points to. The
// dynamic linker makes one for every module it loads; the host program and code
// linked into a test get one too. Records live until the process ends, so a
// handle a module kept after its unload never dangles.
#include <string>
#include <vector>

#include "cad/resources.h"
#include "cad/win32.h"

struct HINSTANCE__ {
    std::wstring path;           // full path of the module's file
    void* handle = nullptr;      // dlopen handle while loaded, else null
    const void* base = nullptr;  // load address while loaded, else null
    const cad::ResourceTable* resources = nullptr;
    bool loaded = false;    // loaded by the dynamic linker and not yet unloaded
    bool unlocked = false;  // unlockApplication was called
    bool mdiAware = false;  // registerAppMDIAware was called
};

namespace cad::modules {

// A new record for the module file PATH with its resources (may be null).
HINSTANCE NewRecord(std::wstring path, const ResourceTable* resources);
// True when INSTANCE is a record the host made (never dereferences it otherwise).
bool IsRecord(HINSTANCE instance);
// The host program's own record: its path is the running executable.
HINSTANCE HostInstance();
// The file name part of a record's path, as UTF-8, for messages.
std::string DisplayName(HINSTANCE instance);

}  // namespace cad::modules
