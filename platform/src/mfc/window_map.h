#pragma once
// The host's windows: its main window and the dialogs being shown, each with
// the framework object that stands for it.
#include "cad/mfc.h"

namespace cad::windows {

HWND MainWindow();
void Enter(HWND hwnd, CWnd* window);
void Leave(HWND hwnd);
CWnd* Find(HWND hwnd);

}  // namespace cad::windows
