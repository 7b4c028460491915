/*
 * Finds the framework object behind a window handle and supplies the base behaviour of CWnd. The
 * main window is answered apart from the map, which holds the windows passed to Enter. The map
 * does not own them, so Leave must be called before such an object dies.
 */
#include <map>

#include "cad/ed.h"
#include "cad/mfc.h"
#include "mfc/window_map.h"

namespace {

// The main window has no body of its own; its handle is this object's address.
struct MainWindowTag {
    char unused;
} TheMainWindowTag;

CWnd& MainWindowObject() {
    static CWnd window;
    // The address of a live object is unique, so no other object's address can equal this handle.
    window.m_hWnd = reinterpret_cast<HWND>(&TheMainWindowTag);
    return window;
}

std::map<HWND, CWnd*>& Windows() {
    static std::map<HWND, CWnd*> windows;
    return windows;
}

}  // namespace

namespace cad::windows {

HWND MainWindow() { return reinterpret_cast<HWND>(&TheMainWindowTag); }
void Enter(HWND hwnd, CWnd* window) { Windows()[hwnd] = window; }
void Leave(HWND hwnd) { Windows().erase(hwnd); }

CWnd* Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (hwnd == MainWindow()) return &MainWindowObject();
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second;
}

}  // namespace cad::windows

HWND adsw_acadMainWnd() { return cad::windows::MainWindow(); }

CWnd::~CWnd() = default;

CWnd* CWnd::FromHandle(HWND hwnd) { return cad::windows::Find(hwnd); }

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    // The direction travels in this short-lived object; a derived class's DoDataExchange moves the
    // values.
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    // One zero entry ends the empty table, and the null parent ends the chain of maps.
    static const AFX_MSGMAP_ENTRY entries[] = {{0}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}
