// mfc/: the MFC stand-in: CString, windows, dialogs with data exchange, file dialogs, extension modules.
#include "cad/mfc.h"
#include "common/recorder.h"
#include "console/host_io.h"
#include "mfc/dialog_state.h"
#include "mfc/dialog_ui.h"
#include "mfc/window_map.h"
#include "rx/command_stack.h"
#include "rx/module_record.h"

namespace {

// Null when there is no exchange, its window is not a CDialog, or that dialog has no live
// controls.
cad::ui::DialogState* StateOf(CDataExchange* dx) {
    auto* dialog = dx ? dynamic_cast<CDialog*>(dx->m_pDlgWnd) : nullptr;
    return dialog ? dialog->state() : nullptr;
}

// Reporting does not stop the exchange: the member keeps its value and the remaining controls are
// still exchanged.
void ReportMissingControl(CDataExchange* dx, const char* kind, int controlId) {
    auto* dialog = dx ? dynamic_cast<CDialog*>(dx->m_pDlgWnd) : nullptr;
    std::string where = dialog ? "dialog " + std::to_string(dialog->templateId()) : std::string("a window");
    cad::ui::WriteWindows("Data exchange: " + where + " has no " + kind + " " + std::to_string(controlId) + "\n");
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() {
    // State still present here means DoModal was left early, by an exception for instance. The
    // window map would otherwise keep a pointer to a destroyed dialog.
    if (m_state) cad::windows::Leave(m_state->hwnd());
}

INT_PTR CDialog::DoModal() {
    HINSTANCE resources = AfxGetResourceHandle();
    // The lookup uses the resource handle current at this moment, so a module must select its own
    // resources before calling DoModal.
    const cad::DialogTemplate* dialogTemplate = cad::FindDialogTemplate(resources, static_cast<int>(m_templateId));
    if (!dialogTemplate) {
        cad::ui::WriteWindows("Cannot show dialog " + std::to_string(m_templateId) +
                              ": it is not in the current resources (" + cad::modules::DisplayName(resources) + ")\n");
        return -1;
    }
    cad::rec::Add("dialog " + std::to_string(m_templateId));
    m_state = std::make_unique<cad::ui::DialogState>(*dialogTemplate);
    m_hWnd = m_state->hwnd();
    // Entered before OnInitDialog, so that code run from there on can find the dialog by its
    // handle.
    cad::windows::Enter(m_hWnd, this);
    OnInitDialog();
    cad::ui::RunDialog(*this, *m_state);
    // Copied out first, because the reset below destroys the state that holds it.
    int result = m_state->result;
    cad::windows::Leave(m_hWnd);
    m_hWnd = nullptr;
    m_state.reset();
    if (result == IDCANCEL) cad::commands::NoteCancelled();
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// The members are filled while the controls still exist; DoModal discards them once the dialog has
// ended.
void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// No UpdateData here, so the members keep the values they had before the user's edits.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Only marks the end. The state stays alive until DoModal has read the result, so a handler may
// still use its controls after this call.
void CDialog::EndDialog(int result) {
    if (!m_state) return;
    m_state->ended = true;
    m_state->result = result;
}

void DDX_CBIndex(CDataExchange* dx, int controlId, int& index) {
    cad::ui::DialogState* state = StateOf(dx);
    cad::ui::ListControl* list = state ? state->list(controlId) : nullptr;
    if (!list) {
        ReportMissingControl(dx, "list", controlId);
        return;
    }
    // Loading turns an index outside the list into -1, no selection: with three items, 2 is kept
    // and 3 becomes -1.
    if (dx->m_bSaveAndValidate)
        index = list->selection;
    else
        list->selection = index >= 0 && index < static_cast<int>(list->items.size()) ? index : -1;
}

void DDX_Check(CDataExchange* dx, int controlId, int& value) {
    cad::ui::DialogState* state = StateOf(dx);
    cad::ui::CheckControl* check = state ? state->check(controlId) : nullptr;
    if (!check) {
        ReportMissingControl(dx, "check box", controlId);
        return;
    }
    // Any nonzero value loads as checked but is saved back as 1, so 5 returns as 1.
    if (dx->m_bSaveAndValidate)
        value = check->checked ? 1 : 0;
    else
        check->checked = value != 0;
}
