/*
 * Keeps the list of extension libraries and passes resource handle calls on to the shared handle.
 * AfxInitExtensionModule must fill the module's state before a CDynLinkLibrary is built from it,
 * because the constructor copies the handles. Each library lists itself while it lives, and
 * AfxTermExtensionModule deletes those of its module, so they must be created with new.
 */
#include <dlfcn.h>

#include <algorithm>
#include <vector>

#include "cad/ed.h"
#include "cad/mfc.h"
#include "common/recorder.h"
#include "rx/module_record.h"
#include "rx/resource_handle.h"

namespace {

// A local static exists from its first use, even when a library is constructed during static
// initialisation.
std::vector<CDynLinkLibrary*>& Libraries() {
    static std::vector<CDynLinkLibrary*> libraries;
    return libraries;
}

}  // namespace

// Callers share one object, refreshed on every call, so a pointer kept from earlier shows the
// latest call's values.
AFX_MODULE_STATE* AfxGetModuleState() {
    static AFX_MODULE_STATE state;
    state.m_hCurrentInstanceHandle = cad::modules::HostInstance();
    state.m_hCurrentResourceHandle = cad::resourcehandle::Current();
    return &state;
}

HINSTANCE AfxGetResourceHandle() { return cad::resourcehandle::Current(); }

void AfxSetResourceHandle(HINSTANCE instance) { cad::resourcehandle::Set(instance); }

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
    if (!module) return FALSE;
    state.hModule = module;
    state.hResource = module;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
    if (!state.bInitialized) return;
    // Deleting a library takes it out of the list.
    std::vector<CDynLinkLibrary*> mine;
    // Matches are collected first, since each delete erases from the list and would invalidate
    // this loop's iterators.
    for (CDynLinkLibrary* library : Libraries())
        if (library->m_hModule == state.hModule) mine.push_back(library);
    for (CDynLinkLibrary* library : mine) delete library;
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL)
    : m_hModule(state.hModule), m_hResource(state.hResource) {
    Libraries().push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() { std::erase(Libraries(), this); }

namespace cad {

void OnModuleStartup(const void* addressInModule) {
    Dl_info info{};
    std::string name = "(unknown)";
    if (addressInModule && dladdr(addressInModule, &info) != 0 && info.dli_fname) {
        name = info.dli_fname;
        // "/opt/app/libtool.so" is recorded as "libtool.so"; a name without a slash stays whole.
        size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
    }
    rec::Add("mfcstartup " + name);
}

}  // namespace cad

// The host's user-interface extension library needs no set-up per module.
void InitAcUiDLL() {}
