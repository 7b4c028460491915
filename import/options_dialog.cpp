#include "options_dialog.h"

#include "TLVRegistry.h"
#include "resource.h"

const wchar_t kOptionsKey[] = L"Software\\Talvarin\\Morvane for AutoCAD";

namespace {
// Defaults when nothing is stored: "Mesh", "Splines", ticked.
constexpr int kDefaultMeshRepresentation = 0;
constexpr int kDefaultSurfaceRepresentation = 2;
constexpr int kDefaultShowLimitWarning = 1;
}  // namespace

BEGIN_MESSAGE_MAP(CMorvaneOptionsDlg, CDialog)
END_MESSAGE_MAP()

CMorvaneOptionsDlg::CMorvaneOptionsDlg(CWnd* parent)
    : CDialog(IDD_MORVANE_OPTIONS, parent), meshRepresentation(-1), surfaceRepresentation(-1), showLimitWarning(0) {}

CMorvaneOptionsDlg::~CMorvaneOptionsDlg() = default;

void CMorvaneOptionsDlg::DoDataExchange(CDataExchange* dx) {
    DDX_CBIndex(dx, IDC_MESH_REPRESENTATION, meshRepresentation);
    DDX_CBIndex(dx, IDC_SURFACE_REPRESENTATION, surfaceRepresentation);
    DDX_Check(dx, IDC_LIMIT_WARNING, showLimitWarning);
}

BOOL CMorvaneOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    TLVRegistry registry;
    registry.SetKey(kOptionsKey, 1);
    meshRepresentation = registry.ReadInt(L"Mesh", kDefaultMeshRepresentation);
    surfaceRepresentation = registry.ReadInt(L"Surface", kDefaultSurfaceRepresentation);
    showLimitWarning = registry.ReadBool(L"Warning", kDefaultShowLimitWarning);
    UpdateData(FALSE);
    return TRUE;
}

void CMorvaneOptionsDlg::OnOK() {
    UpdateData(TRUE);
    TLVRegistry registry;
    registry.SetKey(kOptionsKey, 1);
    registry.WriteInt(L"Mesh", meshRepresentation);
    registry.WriteInt(L"Surface", surfaceRepresentation);
    registry.WriteBool(L"Warning", showLimitWarning);
    CDialog::OnOK();
}
