#pragma once
// Resources a module carries: dialog templates with the initial items of their
// lists, and a string table. A module exports one ResourceTable under the name
// CAD_RESOURCE_TABLE_SYMBOL; the host finds it through the module's handle.
#include "cad/win32.h"

#define CAD_RESOURCE_TABLE_SYMBOL "cadModuleResources"

namespace cad {

enum class ControlKind { ComboBox, CheckBox, PushButton, GroupBox, Static, Separator };

struct ControlTemplate {
    int id;  // -1 for controls without an id (labels, separators)
    ControlKind kind;
    const wchar_t* text;
    int x, y, width, height;  // dialog units
    DWORD style;
};

// One item of a list's initialisation data, in the order the items are added.
struct ListItemTemplate {
    int controlId;
    const wchar_t* text;
};

struct DialogTemplate {
    int id;
    const wchar_t* caption;
    const wchar_t* fontFace;
    int fontPoints;
    int x, y, width, height;
    DWORD style;
    const ControlTemplate* controls;  // in tab order
    int controlCount;
    const ListItemTemplate* listItems;
    int listItemCount;
};

struct StringTemplate {
    UINT id;
    const wchar_t* text;
};

struct ResourceTable {
    const DialogTemplate* dialogs;
    int dialogCount;
    const StringTemplate* strings;
    int stringCount;
};

// The resource table of INSTANCE, or null when it has none.
CAD_API const ResourceTable* FindResourceTable(HINSTANCE instance);
// Dialog template ID in INSTANCE's resources, or null.
CAD_API const DialogTemplate* FindDialogTemplate(HINSTANCE instance, int id);

}  // namespace cad
