// A small module for the host's tests: the entry points, an application object
// on the framework, a command table, a dialog in its resources. Variants are
// built from this file with RT_* definitions.
//
// It leaves traces through the host's own records: each probe reads a system
// variable named after the moment ("getvar rt:static-ctor").
#include "cad/ap.h"
#include "cad/ed.h"
#include "cad/export.h"
#include "cad/mfc.h"
#include "cad/resources.h"

#ifndef RT_API_VERSION
// A variant can define another number on the build line, to be answered by acrxGetApiVersion at
// the end.
#define RT_API_VERSION ACRX_API_VERSION_18
#endif

namespace {

// The status is ignored: the read is made for the record it leaves, not for a value.
void Probe(const wchar_t* moment) {
    resbuf* rb = acutNewRb(RTSTR);
    acedGetVar(moment, rb);
    acutRelRb(rb);
}

// Defined ahead of TheApp and TheReactor, so it is constructed before them and destroyed after
// them. Its two probes therefore enclose theirs.
struct StaticProbe {
    StaticProbe() { Probe(L"rt:static-ctor"); }
    ~StaticProbe() { Probe(L"rt:static-dtor"); }
} TheStaticProbe;

// Null until DllMain hears of the attach; RtApp and DialogCommand use it after that.
HINSTANCE ModuleInstance = nullptr;
AFX_EXTENSION_MODULE ExtensionModule = {FALSE, nullptr, nullptr};

constexpr int kDialogId = 100;
constexpr int kListId = 1000;
constexpr int kCheckId = 1001;

const cad::ControlTemplate kControls[] = {
    {kListId, cad::ControlKind::ComboBox, nullptr, 60, 5, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP},
    {kCheckId, cad::ControlKind::CheckBox, L"Tick me", 5, 25, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDOK, cad::ControlKind::PushButton, L"&OK", 20, 45, 50, 14, BS_DEFPUSHBUTTON},
    {-1, cad::ControlKind::Static, L"Pick one", 5, 7, 50, 8, SS_LEFT},
};
const cad::ListItemTemplate kItems[] = {{kListId, L"Red"}, {kListId, L"Green"}, {kListId, L"Blue"}};
// The 4 and the 3 are the lengths of kControls and kItems, written by hand. They must change with
// those arrays.
const cad::DialogTemplate kDialogs[] = {
    {kDialogId, L"Module Dialog", L"MS Sans Serif", 8, 0, 0, 150, 65, WS_POPUP, kControls, 4, kItems, 3}};
const cad::StringTemplate kStrings[] = {{1, L"rt module"}};

class CModuleDialog : public CDialog {
public:
    CModuleDialog() : CDialog(kDialogId, CWnd::FromHandle(adsw_acadMainWnd())) {}
    // Serves both directions: UpdateData(FALSE) copies the members to the controls, and
    // UpdateData(TRUE) copies the controls back.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_CBIndex(dx, kListId, colour);
        DDX_Check(dx, kCheckId, ticked);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Index 1 is the second entry of kItems, Green. The members are set after the base call
        // and then pushed out by UpdateData, or the controls would not show them.
        colour = 1;
        ticked = 1;
        UpdateData(FALSE);
        return TRUE;
    }
    // No entry chosen; this is what gets printed if OnInitDialog never ran.
    int colour = -1;
    int ticked = 0;
};

void HelloCommand() { acutPrintf(L"Hello %s %d\n", L"wide", 42); }

void DialogCommand() {
    // The dialog template is looked up by number in the current resources, so the module's own
    // handle goes on top first. The inner block destroys the dialog before the handle is popped.
    acDocManagerPtr()->pushResourceHandle(ModuleInstance);
    {
        CModuleDialog dialog;
        INT_PTR result = dialog.DoModal();
        acutPrintf(L"result %d colour %d ticked %d\n", static_cast<int>(result), dialog.colour, dialog.ticked);
    }
    acDocManagerPtr()->popResourceHandle();
}

// The same dialog without pushing the module's handle, so the template is looked for in whatever
// resources are current.
void DialogWithoutResourcesCommand() {
    CModuleDialog dialog;
    acutPrintf(L"result %d\n", static_cast<int>(dialog.DoModal()));
}

void BoxCommand() { MessageBoxW(adsw_acadMainWnd(), L"Box text", L"Box title", MB_OK | MB_ICONWARNING); }

void AskCommand() {
    CFileDialog prompt(TRUE, L"pix", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"Scan Files (*.pix)|*.pix||");
    if (prompt.DoModal() == IDCANCEL) {
        acutPrintf(L"cancelled\n");
        return;
    }
    acutPrintf(L"path %s\n", prompt.GetPathName().GetString());
}

// RtApp passes the number of rows, 5, by hand; a new command needs that raised too.
const CommandEntry kCommands[] = {
    {L"RT_GROUP", L"_RtHello", L"RtHello", ACRX_CMD_TRANSPARENT, HelloCommand, nullptr, static_cast<UINT>(-1)},
    {L"RT_GROUP", L"_RtDialog", L"RtDialog", ACRX_CMD_TRANSPARENT, DialogCommand, nullptr, static_cast<UINT>(-1)},
    {L"RT_GROUP", L"_RtBareDialog", L"RtBareDialog", ACRX_CMD_TRANSPARENT, DialogWithoutResourcesCommand, nullptr,
     static_cast<UINT>(-1)},
    {L"RT_GROUP", L"_RtBox", L"RtBox", ACRX_CMD_TRANSPARENT, BoxCommand, nullptr, static_cast<UINT>(-1)},
    {L"RT_GROUP", L"_RtAsk", L"RtAsk", ACRX_CMD_TRANSPARENT, AskCommand, nullptr, static_cast<UINT>(-1)},
};

class RtApp : public AcRxArxApp {
public:
    RtApp() : AcRxArxApp(kCommands, 5) {
#ifdef RT_LOCKED
        m_bUnlocked = false;
#endif
    }
    AcRx::AppRetCode On_kInitAppMsg(void* pkt) override {
        Probe(L"rt:init");
        // The base class gets the module handle before its own initialisation runs.
        SetModuleInstance(ModuleInstance);
        AcRx::AppRetCode result = AcRxArxApp::On_kInitAppMsg(pkt);
#ifdef RT_REFUSE_INIT
        // The refusal comes after the base class has initialised, so the host is told of an error
        // by a module that has already done its set-up.
        result = AcRx::kRetError;
#endif
        return result;
    }
    AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override {
        Probe(L"rt:unload");
#ifdef RT_LEAVE_COMMANDS
        (void)pkt;
        // The base class is not called, so none of its unloading work is done, yet the host is
        // told that all went well.
        return AcRx::kRetOK;
#else
        return AcRxArxApp::On_kUnloadAppMsg(pkt);
#endif
    }
    void RegisterServerComponents() override {}
};

RtApp TheApp;

// Hears of the document closing while the module is loaded.
class Reactor : public AcApDocManagerReactor {
public:
    // The object lives as long as the library, so the document manager is checked for null at both
    // ends.
    Reactor() {
        if (acDocManagerPtr()) acDocManagerPtr()->addReactor(this);
    }
    ~Reactor() override {
        if (acDocManagerPtr()) acDocManagerPtr()->removeReactor(this);
    }
    void documentToBeDestroyed(AcApDocument*) override { Probe(L"rt:document-closing"); }
} TheReactor;

}  // namespace

CAD_EXPORT_C const cad::ResourceTable cadModuleResources = {kDialogs, 1, kStrings, 1};

CAD_EXPORT_C BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        Probe(L"rt:attach");
        ModuleInstance = instance;
        // The object is not leaked: in MFC it links itself into the module's list, and
        // AfxTermExtensionModule deletes it at detach.
        if (AfxInitExtensionModule(ExtensionModule, instance)) new CDynLinkLibrary(ExtensionModule, FALSE);
        InitAcUiDLL();
    } else if (reason == DLL_PROCESS_DETACH) {
        Probe(L"rt:detach");
        AfxTermExtensionModule(ExtensionModule, FALSE);
    }
    return TRUE;
}

// The host's messages all arrive here and go to TheApp, whose base class hands them on to the On_k
// methods.
CAD_EXPORT_C AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
    return TheApp.acrxEntryPoint(msg, appId);
}

#ifndef RT_NO_VERSION_EXPORT
CAD_EXPORT_C int acrxGetApiVersion() { return RT_API_VERSION; }
#endif
