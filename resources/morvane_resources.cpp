// The module's resources: the options dialog with the items of its lists, and
// the string table. The host finds them through the module's handle.
#include <array>

#include "cad/export.h"
#include "cad/resources.h"
#include "morvane_contract.h"

namespace {

using cad::ControlKind;

constexpr UINT kProductNameString = 100;

constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP;

const cad::ControlTemplate kOptionsControls[] = {
    {contract::kMeshList, ControlKind::ComboBox, nullptr, 86, 7, 73, 86, kListStyle},
    {contract::kSurfaceList, ControlKind::ComboBox, nullptr, 86, 24, 73, 86, kListStyle},
    {contract::kLimitWarning, ControlKind::CheckBox, L"Display polyface mesh limit warning", 7, 43, 126, 10,
     WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDOK, ControlKind::PushButton, L"&OK", 28, 69, 50, 14, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, L"&Cancel", 86, 69, 50, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {-1, ControlKind::Static, L"Import mesh data as", 7, 9, 64, 8, kLabelStyle},
    {-1, ControlKind::Static, L"Import surface data as", 7, 26, 71, 8, kLabelStyle},
    {-1, ControlKind::Separator, nullptr, 7, 61, 152, 1, WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ},
};

// The two lists' items, the mesh list's first, each in the contract's order.
// The lists are not sorted: an item's index always names the same choice.
constexpr auto OptionsListItems() {
    constexpr size_t kMeshCount = std::size(contract::kMeshItems);
    std::array<cad::ListItemTemplate, kMeshCount + std::size(contract::kSurfaceItems)> items{};
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = i < kMeshCount
                       ? cad::ListItemTemplate{contract::kMeshList, contract::kMeshItems[i]}
                       : cad::ListItemTemplate{contract::kSurfaceList, contract::kSurfaceItems[i - kMeshCount]};
    return items;
}
constexpr auto kOptionsListItems = OptionsListItems();

const cad::DialogTemplate kDialogs[] = {
    {contract::kOptionsDialog, L"Morvane for AutoCAD Options", L"MS Sans Serif", 8, 0, 0, 166, 90,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, kOptionsControls,
     static_cast<int>(sizeof(kOptionsControls) / sizeof(kOptionsControls[0])), kOptionsListItems.data(),
     static_cast<int>(kOptionsListItems.size())},
};

const cad::StringTemplate kStrings[] = {
    {kProductNameString, L"Morvane for AutoCAD"},
};

}  // namespace

CAD_EXPORT_C const cad::ResourceTable cadModuleResources = {kDialogs, 1, kStrings, 1};
