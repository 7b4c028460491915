// The module's DLL entry and its exported entry points.
#include "cad/ed.h"
#include "cad/export.h"
#include "cad/mfc.h"
#include "doc_data.h"
#include "module_paths.h"
#include "morvane_app.h"

AcApDataManager<CDocData> DocDataManager;

namespace {

// The module's MFC extension-module record.
struct ExtensionModuleRecord {
    BOOL attached;
    HINSTANCE defaultResource;
    HINSTANCE moduleResource;
    AFX_EXTENSION_MODULE module;
};

ExtensionModuleRecord ExtensionModule = {FALSE, nullptr, nullptr, {FALSE, nullptr, nullptr}};

void AttachExtensionModule(HINSTANCE instance) {
    // A second attach while the record is live is ignored, so the library object below is made
    // once per attach.
    if (ExtensionModule.attached) return;
    ExtensionModule.attached = AfxInitExtensionModule(ExtensionModule.module, instance);
    // On failure the flag stays FALSE, which also turns the later detach into a no-op.
    if (!ExtensionModule.attached) return;
    ExtensionModule.defaultResource = AfxGetModuleState()->m_hCurrentResourceHandle;
    ExtensionModule.moduleResource = instance;
    // The object joins MFC's resource and class search chain on construction, so its pointer isn't
    // kept. AfxTermExtensionModule deletes it at detach.
    new CDynLinkLibrary(ExtensionModule.module, FALSE);
}

void DetachExtensionModule() {
    if (!ExtensionModule.attached) return;
    AfxTermExtensionModule(ExtensionModule.module, FALSE);
    ExtensionModule.attached = FALSE;
}

}  // namespace

CAD_EXPORT_C BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        // The handle is stored first because the folder lookup and the start-up message both read
        // it later.
        ModuleInstance = instance;
        AttachExtensionModule(instance);
        InitAcUiDLL();
    } else if (reason == DLL_PROCESS_DETACH) {
        // Thread attach and detach notifications match neither branch and just answer TRUE.
        DetachExtensionModule();
    }
    return TRUE;
}

CAD_EXPORT_C AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
    return TheApp.acrxEntryPoint(msg, appId);
}

CAD_EXPORT_C int acrxGetApiVersion() { return ACRX_API_VERSION_18; }
