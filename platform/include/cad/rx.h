#pragma once
// The runtime: host messages to modules, the system registry, the dynamic
// linker and the application framework a module's application object uses.
#include <map>
#include <string>

#include "cad/adesk.h"
#include "cad/export.h"
#include "cad/win32.h"

namespace AcRx {
enum AppMsgCode {
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInvkSubrMsg = 5,
    kCfgMsg = 6,
    kEndMsg = 7,
    kQuitMsg = 8,
    kSaveMsg = 9,
    kDependencyMsg = 10,
    kNoDependencyMsg = 11,
    kOleUnloadAppMsg = 12,
    kPreQuitMsg = 13,
    kInitDialogMsg = 14,
    kEndDialogMsg = 15,
    kSuspendMsg = 16,
};
enum AppRetCode { kRetOK = 0, kRetError = 3 };
}  // namespace AcRx

// The interface version a module must be built for: release 18.
#define ACRX_API_VERSION_18 0x120000

// The exported entry points the dynamic linker looks up in a module.
typedef AcRx::AppRetCode (*AcRxEntryPointFn)(AcRx::AppMsgCode msg, void* appId);
typedef int (*AcRxGetApiVersionFn)();
typedef BOOL (*DllMainFn)(HINSTANCE instance, DWORD reason, LPVOID reserved);

class CAD_API AcRxObject {
public:
    virtual ~AcRxObject();
};

// A dictionary of named runtime objects. The system registry holds the
// "DynamicLinker" and "ACAD_REGISTERED_COMMANDS" services.
class CAD_API AcRxDictionary : public AcRxObject {
public:
    AcRxObject* at(const wchar_t* key) const;
    void atPut(const wchar_t* key, AcRxObject* object);

private:
    std::map<std::wstring, AcRxObject*> m_entries;
};

CAD_API AcRxDictionary* acrxSysRegistry();

class CAD_API AcRxDynamicLinker : public AcRxObject {
public:
    // APPID is the packet of kInitAppMsg, the module's own handle.
    virtual bool unlockApplication(void* appId) const = 0;
    virtual bool lockApplication(void* appId) const = 0;
    virtual bool isApplicationLocked(const wchar_t* name) const = 0;
    virtual bool registerAppMDIAware(void* appId) const = 0;
};

// Builds the runtime class tree after a module has added classes.
CAD_API void acrxBuildClassHierarchy();

typedef void (*AcRxFunctionPtr)();
class AcEdUIContext;

// One row of a module's command table.
struct CommandEntry {
    const wchar_t* group;
    const wchar_t* globalName;
    const wchar_t* localName;
    Adesk::Int32 flags;
    AcRxFunctionPtr handler;
    AcEdUIContext* uiContext;
    UINT localNameId;
};

// One row of a module's table of LISP-callable functions.
struct LispFunctionEntry {
    const wchar_t* name;
    int (*function)();
};

// Application framework base: one handler per host message, a dispatch that
// calls them, and a hook for registering server components.
class CAD_API AcRxDbxApp {
public:
    AcRxDbxApp() = default;
    virtual ~AcRxDbxApp();

    virtual AcRx::AppRetCode On_kInitAppMsg(void* pkt);
    virtual AcRx::AppRetCode On_kUnloadAppMsg(void* pkt);
    virtual AcRx::AppRetCode On_kLoadDwgMsg(void* pkt);
    virtual AcRx::AppRetCode On_kUnloadDwgMsg(void* pkt);
    virtual AcRx::AppRetCode On_kInvkSubrMsg(void* pkt);
    virtual AcRx::AppRetCode On_kCfgMsg(void* pkt);
    virtual AcRx::AppRetCode On_kEndMsg(void* pkt);
    virtual AcRx::AppRetCode On_kQuitMsg(void* pkt);
    virtual AcRx::AppRetCode On_kSaveMsg(void* pkt);
    virtual AcRx::AppRetCode On_kDependencyMsg(void* pkt);
    virtual AcRx::AppRetCode On_kNoDependencyMsg(void* pkt);
    virtual AcRx::AppRetCode On_kOleUnloadAppMsg(void* pkt);
    virtual AcRx::AppRetCode On_kPreQuitMsg(void* pkt);
    virtual AcRx::AppRetCode On_kInitDialogMsg(void* pkt);
    virtual AcRx::AppRetCode On_kEndDialogMsg(void* pkt);
    virtual AcRx::AppRetCode On_kNullMsg(void* pkt);
    virtual void RegisterServerComponents() = 0;

    // Calls the handler of MSG (codes 0 to 15); other codes answer kRetOK.
    AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt);

    HINSTANCE GetModuleInstance() const { return m_hdllInstance; }
    void SetModuleInstance(HINSTANCE instance) { m_hdllInstance = instance; }

protected:
    HINSTANCE m_hdllInstance = nullptr;
    bool m_bUnlocked = true;
    bool m_bMDIAware = true;
};

// Adds command registration from a command table, and LISP functions.
class CAD_API AcRxArxApp : public AcRxDbxApp {
public:
    // TABLE and FUNCTIONS are static arrays that outlive the application object.
    AcRxArxApp(const CommandEntry* commands, int commandCount, const LispFunctionEntry* functions = nullptr,
               int functionCount = 0);

    AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
    AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
    AcRx::AppRetCode On_kLoadDwgMsg(void* pkt) override;
    AcRx::AppRetCode On_kUnloadDwgMsg(void* pkt) override;
    AcRx::AppRetCode On_kInvkSubrMsg(void* pkt) override;

private:
    const CommandEntry* m_commands;
    int m_commandCount;
    const LispFunctionEntry* m_functions;
    int m_functionCount;
};
