#pragma once
// The import dialog's choices as the module keeps them in the settings store
// (under HKEY_CURRENT_USER\Software\Talvarin\Morvane for AutoCAD): "Mesh" and
// "Surface", each the index of the item chosen in its list, -1 for none.
#include <optional>
#include <string>

// The stored value of NAME, or nothing when it is not stored.
std::optional<int> ReadStoredChoice(const std::wstring& name);

// Puts NAME back as it was: VALUE stored, or no value when there was none.
void RestoreStoredChoice(const std::wstring& name, const std::optional<int>& value);
