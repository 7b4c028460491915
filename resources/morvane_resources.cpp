// The module's resources: the options dialog with the items of its lists, and
// the string table. The host finds them through the module's handle.
#include "cad/export.h"
#include "cad/resources.h"
#include "resource.h"

namespace {

using cad::ControlKind;

constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP;

const cad::ControlTemplate kOptionsControls[] = {
    {IDC_MESH_REPRESENTATION, ControlKind::ComboBox, nullptr, 86, 7, 73, 86, kListStyle},
    {IDC_SURFACE_REPRESENTATION, ControlKind::ComboBox, nullptr, 86, 24, 73, 86, kListStyle},
    {IDC_LIMIT_WARNING, ControlKind::CheckBox, L"Display polyface mesh limit warning", 7, 43, 126, 10,
     WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDOK, ControlKind::PushButton, L"&OK", 28, 69, 50, 14, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, L"&Cancel", 86, 69, 50, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {-1, ControlKind::Static, L"Import mesh data as", 7, 9, 64, 8, kLabelStyle},
    {-1, ControlKind::Static, L"Import surface data as", 7, 26, 71, 8, kLabelStyle},
    {-1, ControlKind::Separator, nullptr, 7, 61, 152, 1, WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ},
};

// The lists are not sorted: an item's index always names the same choice.
const cad::ListItemTemplate kOptionsListItems[] = {
    {IDC_MESH_REPRESENTATION, L"Mesh"},       {IDC_MESH_REPRESENTATION, L"3D Faces"},
    {IDC_MESH_REPRESENTATION, L"Lines"},      {IDC_MESH_REPRESENTATION, L"Points"},
    {IDC_SURFACE_REPRESENTATION, L"Mesh"},    {IDC_SURFACE_REPRESENTATION, L"3D Faces"},
    {IDC_SURFACE_REPRESENTATION, L"Splines"}, {IDC_SURFACE_REPRESENTATION, L"Polylines"},
    {IDC_SURFACE_REPRESENTATION, L"Lines"},   {IDC_SURFACE_REPRESENTATION, L"Points"},
};

const cad::DialogTemplate kDialogs[] = {
    {IDD_MORVANE_OPTIONS, L"Morvane for AutoCAD Options", L"MS Sans Serif", 8, 0, 0, 166, 90,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, kOptionsControls,
     static_cast<int>(sizeof(kOptionsControls) / sizeof(kOptionsControls[0])), kOptionsListItems,
     static_cast<int>(sizeof(kOptionsListItems) / sizeof(kOptionsListItems[0]))},
};

const cad::StringTemplate kStrings[] = {
    {IDS_PRODUCT_NAME, L"Morvane for AutoCAD"},
};

}  // namespace

CAD_EXPORT_C const cad::ResourceTable cadModuleResources = {kDialogs, 1, kStrings, 1};
