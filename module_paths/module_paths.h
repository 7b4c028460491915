#pragma once
// The module's own handle and the folder its file lies in.
#include "cad/win32.h"

// The module's instance handle, written once by the DLL entry at process
// attach. It is also the resource instance the import pushes for its dialog.
extern HINSTANCE ModuleInstance;

// Drive and directory (ending with its separator) of the module's own file,
// looked up anew on every call. Both buffers are filled; on failure both are
// empty strings.
void GetModuleFolder(wchar_t (&drive)[_MAX_DRIVE], wchar_t (&dir)[_MAX_DIR]);
