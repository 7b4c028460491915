/*
 * Runs the help and about commands, each of which rebuilds the product caption first because the
 * text they show is taken from that shared buffer.
 */
#include "help_about_commands.h"

#include "TLVGUIUtils.h"
#include "cad/cstring.h"
#include "cad/ed.h"
#include "module_paths.h"
#include "product_caption.h"

namespace {
const wchar_t kHelpPathFormat[] = L"%s%sMorvane.chm";
const wchar_t kHelpError[] = L"Error displaying Morvane for AutoCAD help file.";
}  // namespace

void HelpCommand() {
    BuildProductCaption();
    wchar_t drive[_MAX_DRIVE];
    wchar_t dir[_MAX_DIR];
    GetModuleFolder(drive, dir);
    CString helpPath;
    // The format puts no separator between folder and file name, so dir has to end in one.
    helpPath.Format(kHelpPathFormat, drive, dir);
    HINSTANCE result = ShellExecuteW(nullptr, L"open", helpPath, L"", nullptr, SW_SHOW);
    // ShellExecuteW reports success as a value above 32.
    if (reinterpret_cast<uintptr_t>(result) <= 32)
        MessageBoxW(adsw_acadMainWnd(), kHelpError, ProductCaption, MB_OK | MB_ICONWARNING);
}

void AboutCommand() {
    BuildProductCaption();
    CString caption(ProductCaption);
    TLVGUIUtils::About(caption, nullptr);
}
