/*
 * Shows a fixed product text in a modal Windows message box.
 */
#include "TLVGUIUtils.h"

#include "cad/ed.h"

namespace {
const wchar_t kAboutText[] =
    L"Imports Dr. Picza PIX scan files into the drawing as meshes, 3D faces, splines, "
    L"polylines, lines or points.\n"
    L"Commands: Morvane (import), MorvaneHelp (help), MorvaneAbout (this box).\n"
    L"Copyright (c) Talvarin.";
}  // namespace

void TLVGUIUtils::About(const CString& caption, CWnd* parent) {
    // With no owner at all, the box would not block the host's window behind it.
    HWND owner = parent ? parent->GetSafeHwnd() : adsw_acadMainWnd();
    MessageBoxW(owner, kAboutText, caption, MB_OK | MB_ICONINFORMATION);
}
