#pragma once
// The current resource handle: where dialogs find their templates. Modules
// push their own handle around a dialog and pop it afterwards.
#include "cad/win32.h"

namespace cad::resourcehandle {

// The handle on top: the last pushed or set one, else the host's own.
HINSTANCE Current();
void Set(HINSTANCE instance);
void Push(HINSTANCE instance);
// Restores the handle current before the matching push; false when nothing
// was pushed.
bool Pop();
// Back to the host's own handle with nothing pushed.
void Reset();

}  // namespace cad::resourcehandle
