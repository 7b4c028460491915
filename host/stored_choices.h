#pragma once
// The import dialog's choices as the module keeps them in the settings store
// (under the contract's key, contract::kOptionsKey): the values
// contract::kMeshValue and contract::kSurfaceValue, each the index of the item
// chosen in its list, -1 for none.
#include <optional>
#include <string>

// The stored value of NAME, or nothing when it is not stored.
std::optional<int> ReadStoredChoice(const std::wstring& name);

// Puts NAME back as it was: VALUE stored, or no value when there was none.
void RestoreStoredChoice(const std::wstring& name, const std::optional<int>& value);
