#pragma once
// The MFC subset modules use: windows and modal dialogs with data exchange, the
// file prompt, and extension-module set-up.
#include <memory>
#include <vector>

#include "cad/cstring.h"
#include "cad/export.h"
#include "cad/resources.h"
#include "cad/win32.h"

class CDataExchange;
namespace cad::ui {
class DialogState;
}

// Message maps: a dialog's own table of handlers. The framework routes the
// Cancel button, Escape and the close box to OnCancel and OK/Enter to OnOK.
struct AFX_MSGMAP_ENTRY {
    UINT message;
};
struct AFX_MSGMAP {
    const AFX_MSGMAP* baseMap;
    const AFX_MSGMAP_ENTRY* entries;
};
#define DECLARE_MESSAGE_MAP()                     \
public:                                           \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        typedef baseClass TheBaseClass;                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                           \
    { 0 }                                                                           \
    }                                                                               \
    ;                                                                               \
    static const AFX_MSGMAP map = {TheBaseClass::GetThisMessageMap(), &entries[0]}; \
    return &map;                                                                    \
    }

class CAD_API CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The framework's window object for HWND (the host's main window or a
    // dialog being shown).
    static CWnd* FromHandle(HWND hwnd);
    // FALSE: members to controls; TRUE: controls to members. Calls DoDataExchange.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();

    HWND m_hWnd = nullptr;
};

class CAD_API CDialog : public CWnd {
public:
    CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;
    // Loads the template from the current resource handle, creates the
    // controls (lists filled from the template's list items), calls
    // OnInitDialog, then lets the host's user interface work the dialog until
    // EndDialog. Returns the EndDialog value, or -1 when the template is not in
    // the current resources.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    UINT templateId() const { return m_templateId; }
    CWnd* parent() const { return m_parent; }

    // For data exchange: the live state of the dialog's controls.
    cad::ui::DialogState* state() const { return m_state.get(); }

private:
    UINT m_templateId;
    CWnd* m_parent;
    std::unique_ptr<cad::ui::DialogState> m_state;
};

class CAD_API CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// A drop-down list's selected index: to the control (a value naming no item
// leaves the list without a selection) or from it (-1 when none is selected).
CAD_API void DDX_CBIndex(CDataExchange* dx, int controlId, int& index);
// A check box: to the control (non-zero ticks it) or from it (1 or 0).
CAD_API void DDX_Check(CDataExchange* dx, int controlId, int& value);

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_FILEMUSTEXIST 0x00001000u

// The file prompt. FILTER is "Name|pattern|...||".
class CAD_API CFileDialog : public CWnd {
public:
    CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr, CWnd* parent = nullptr,
                DWORD size = 0, BOOL vistaStyle = TRUE);
    // Asks the host's user interface for a path: IDOK with a path, IDCANCEL.
    virtual INT_PTR DoModal();
    // The full path chosen, with the default extension added when the name had
    // none.
    CString GetPathName() const;

private:
    BOOL m_open;
    CString m_defaultExt, m_fileName, m_filter;
    DWORD m_flags;
    CString m_path;
};

struct AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
};
CAD_API AFX_MODULE_STATE* AfxGetModuleState();
CAD_API HINSTANCE AfxGetResourceHandle();
CAD_API void AfxSetResourceHandle(HINSTANCE instance);

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
};

// Records MODULE as an extension module; TRUE on success.
CAD_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
// Releases the module's extension record and its CDynLinkLibrary objects.
CAD_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);

namespace cad {
// The framework's start-up for a module, run before the module's own static
// data: the module links the object library cadmodule_startup, which calls
// this with an address inside the module. Recorded as "mfcstartup <file>".
CAD_API void OnModuleStartup(const void* addressInModule);
}  // namespace cad

// Enters an extension module into the framework's resource chain. Made with
// new; AfxTermExtensionModule frees it.
class CAD_API CDynLinkLibrary {
public:
    CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system = FALSE);
    virtual ~CDynLinkLibrary();
    HMODULE m_hModule;
    HMODULE m_hResource;
};
