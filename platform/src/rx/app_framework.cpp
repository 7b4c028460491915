/*
 * Gives a loadable module its entry point: acrxEntryPoint takes each message code with its packet
 * and hands it to the matching handler, whose result goes back to the caller. AcRxDbxApp does the
 * work common to modules at load and answers the other messages with kRetOK. AcRxArxApp adds a
 * table of commands, put on the command stack at load and taken off at unload, and a table of
 * functions called by index. The linker and the command stack are found by name in the system
 * registry each time they are needed, and steps that need one are skipped when it is not found.
 */
#include "cad/ed.h"
#include "cad/rx.h"

namespace {

// The cast gives null for a null entry or one of another class, so callers test the result before
// using it.
AcRxDynamicLinker* DynamicLinker() { return dynamic_cast<AcRxDynamicLinker*>(acrxSysRegistry()->at(L"DynamicLinker")); }

AcEdCommandStack* CommandStack() {
    return dynamic_cast<AcEdCommandStack*>(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"));
}

}  // namespace

AcRxDbxApp::~AcRxDbxApp() = default;

// A handle already held is kept, so a second load message does not replace it.
AcRx::AppRetCode AcRxDbxApp::On_kInitAppMsg(void* pkt) {
    // The packet of kInitAppMsg is the module's own handle.
    if (!m_hdllInstance) m_hdllInstance = static_cast<HINSTANCE>(pkt);
    // The registry is asked only when the flag is set; a clear flag and a missing linker both skip
    // the call.
    if (AcRxDynamicLinker* linker = m_bUnlocked ? DynamicLinker() : nullptr) linker->unlockApplication(pkt);
    if (AcRxDynamicLinker* linker = m_bMDIAware ? DynamicLinker() : nullptr) linker->registerAppMDIAware(pkt);
    RegisterServerComponents();
    return AcRx::kRetOK;
}

AcRx::AppRetCode AcRxDbxApp::On_kUnloadAppMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kLoadDwgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kUnloadDwgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kInvkSubrMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kCfgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kEndMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kQuitMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kSaveMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kDependencyMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kNoDependencyMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kOleUnloadAppMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kPreQuitMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kInitDialogMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kEndDialogMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kNullMsg(void*) { return AcRx::kRetOK; }

AcRx::AppRetCode AcRxDbxApp::acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
    switch (msg) {
        case AcRx::kNullMsg:
            return On_kNullMsg(pkt);
        case AcRx::kInitAppMsg:
            return On_kInitAppMsg(pkt);
        case AcRx::kUnloadAppMsg:
            return On_kUnloadAppMsg(pkt);
        case AcRx::kLoadDwgMsg:
            return On_kLoadDwgMsg(pkt);
        case AcRx::kUnloadDwgMsg:
            return On_kUnloadDwgMsg(pkt);
        case AcRx::kInvkSubrMsg:
            return On_kInvkSubrMsg(pkt);
        case AcRx::kCfgMsg:
            return On_kCfgMsg(pkt);
        case AcRx::kEndMsg:
            return On_kEndMsg(pkt);
        case AcRx::kQuitMsg:
            return On_kQuitMsg(pkt);
        case AcRx::kSaveMsg:
            return On_kSaveMsg(pkt);
        case AcRx::kDependencyMsg:
            return On_kDependencyMsg(pkt);
        case AcRx::kNoDependencyMsg:
            return On_kNoDependencyMsg(pkt);
        case AcRx::kOleUnloadAppMsg:
            return On_kOleUnloadAppMsg(pkt);
        case AcRx::kPreQuitMsg:
            return On_kPreQuitMsg(pkt);
        case AcRx::kInitDialogMsg:
            return On_kInitDialogMsg(pkt);
        case AcRx::kEndDialogMsg:
            return On_kEndDialogMsg(pkt);
        default:
            return AcRx::kRetOK;
    }
}

// The tables are not copied, so both arrays must outlive this object. A null table counts as empty
// whatever count comes with it: null commands with a count of 5 give 0, and the loops below never
// touch the pointer.
AcRxArxApp::AcRxArxApp(const CommandEntry* commands, int commandCount, const LispFunctionEntry* functions,
                       int functionCount)
    : m_commands(commands),
      m_commandCount(commands ? commandCount : 0),
      m_functions(functions),
      m_functionCount(functions ? functionCount : 0) {}

AcRx::AppRetCode AcRxArxApp::On_kInitAppMsg(void* pkt) {
    // The base goes first because it stores m_hdllInstance, which each addCommand call below
    // passes on.
    AcRx::AppRetCode result = AcRxDbxApp::On_kInitAppMsg(pkt);
    // A refused row does not stop the others.
    for (int i = 0; i < m_commandCount; ++i) {
        const CommandEntry& row = m_commands[i];
        // Without a command stack the row is skipped, and the load still returns the base's
        // result.
        if (AcEdCommandStack* stack = CommandStack())
            stack->addCommand(row.group, row.globalName, row.localName, row.flags, row.handler, row.uiContext, -1,
                              m_hdllInstance, nullptr);
    }
    return result;
}

AcRx::AppRetCode AcRxArxApp::On_kUnloadAppMsg(void* pkt) {
    AcRx::AppRetCode result = AcRxDbxApp::On_kUnloadAppMsg(pkt);
    for (int i = 0; i < m_commandCount; ++i) {
        const CommandEntry& row = m_commands[i];
        // Removal goes by group and global name, the same pair the row was added under, so the
        // table must not change between load and unload.
        if (AcEdCommandStack* stack = CommandStack()) stack->removeCmd(row.group, row.globalName);
    }
    return result;
}

// The host has no LISP interpreter: there is nothing to define or remove when
// a drawing opens or closes, and no function is ever invoked by number.
AcRx::AppRetCode AcRxArxApp::On_kLoadDwgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxArxApp::On_kUnloadDwgMsg(void*) { return AcRx::kRetOK; }

AcRx::AppRetCode AcRxArxApp::On_kInvkSubrMsg(void*) {
    int code = acedGetFunCode();
    // The code is an index from zero: with three functions 0 to 2 are accepted, while -1 and 3 do
    // nothing. The range test comes first, so a null table, whose count is 0, is never indexed; a
    // row without a function is passed over.
    if (code >= 0 && code < m_functionCount && m_functions[code].function) m_functions[code].function();
    return AcRx::kRetOK;
}
