/*
 * Runs the module's start-up and passes its commands on to free functions. The base class takes
 * the command table at construction. The init message then hands over the module handle, runs the
 * base class and loads the menu last.
 */
#include "morvane_app.h"

#include "cad/cstring.h"
#include "cad/ed.h"
#include "command_table.h"
#include "help_about_commands.h"
#include "import_command.h"
#include "module_paths.h"

CMorvaneApp TheApp;

CMorvaneApp::CMorvaneApp() : AcRxArxApp(MorvaneCommandTable, MorvaneCommandCount) {}

AcRx::AppRetCode CMorvaneApp::On_kInitAppMsg(void* pkt) {
    SetModuleInstance(ModuleInstance);
    // The result is kept here, so the menu load has no influence on what start-up answers.
    AcRx::AppRetCode result = AcRxArxApp::On_kInitAppMsg(pkt);
    LoadModuleMenu();
    return result;
}

AcRx::AppRetCode CMorvaneApp::On_kUnloadAppMsg(void* pkt) { return AcRxArxApp::On_kUnloadAppMsg(pkt); }

void CMorvaneApp::RegisterServerComponents() {}

void CMorvaneApp::MorvaneCommand() { ImportCommand(); }
void CMorvaneApp::MorvaneHelpCommand() { HelpCommand(); }
void CMorvaneApp::MorvaneAboutCommand() { AboutCommand(); }

void LoadModuleMenu() {
    wchar_t drive[_MAX_DRIVE];
    wchar_t dir[_MAX_DIR];
    GetModuleFolder(drive, dir);
    CString menuPath;
    // The directory brings its own separators, so "C:" and "\Apps\" give "C:\Apps\Morvane.cuix".
    // If the folder lookup failed, both parts are empty and the bare file name remains.
    menuPath.Format(L"%s%sMorvane.cuix", drive, dir);
    acedCommand(RTSTR, L"_cuiload", RTSTR, menuPath.GetString(), RTNONE);
}
