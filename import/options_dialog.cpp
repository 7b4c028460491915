/*
 * Lets the user choose the representations and the limit warning, with the registry keeping the
 * choices between runs: they are loaded as the dialog opens and written back only on OK, so Cancel
 * leaves them as they were.
 */
#include "options_dialog.h"

#include "TLVRegistry.h"
#include "morvane_contract.h"

namespace {
// Defaults when nothing is stored: "Mesh", "Splines", ticked.
constexpr int kDefaultMeshRepresentation = contract::kMeshMesh;
constexpr int kDefaultSurfaceRepresentation = contract::kSurfaceSplines;
constexpr int kDefaultShowLimitWarning = 1;
}  // namespace

BEGIN_MESSAGE_MAP(CMorvaneOptionsDlg, CDialog)
END_MESSAGE_MAP()

CMorvaneOptionsDlg::CMorvaneOptionsDlg(CWnd* parent)
    : CDialog(contract::kOptionsDialog, parent),
      meshRepresentation(-1),
      surfaceRepresentation(-1),
      showLimitWarning(0) {}

CMorvaneOptionsDlg::~CMorvaneOptionsDlg() = default;

// Runs in both directions: UpdateData(FALSE) fills the controls from the members, UpdateData(TRUE)
// the members from the controls.
void CMorvaneOptionsDlg::DoDataExchange(CDataExchange* dx) {
    DDX_CBIndex(dx, contract::kMeshList, meshRepresentation);
    DDX_CBIndex(dx, contract::kSurfaceList, surfaceRepresentation);
    DDX_Check(dx, contract::kLimitWarning, showLimitWarning);
}

BOOL CMorvaneOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    TLVRegistry registry;
    registry.SetKey(contract::kOptionsKey, 1);
    meshRepresentation = registry.ReadInt(contract::kMeshValue, kDefaultMeshRepresentation);
    surfaceRepresentation = registry.ReadInt(contract::kSurfaceValue, kDefaultSurfaceRepresentation);
    showLimitWarning = registry.ReadBool(contract::kWarningValue, kDefaultShowLimitWarning);
    // The base class filled the controls before the stored values were read, so they are filled
    // again here.
    UpdateData(FALSE);
    return TRUE;
}

void CMorvaneOptionsDlg::OnOK() {
    // The members still hold the loaded values until this call, so it has to come before the
    // writes.
    UpdateData(TRUE);
    TLVRegistry registry;
    registry.SetKey(contract::kOptionsKey, 1);
    registry.WriteInt(contract::kMeshValue, meshRepresentation);
    registry.WriteInt(contract::kSurfaceValue, surfaceRepresentation);
    registry.WriteBool(contract::kWarningValue, showLimitWarning);
    CDialog::OnOK();
}
