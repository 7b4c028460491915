#pragma once
// The host's system variables, all held as text.
#include <optional>
#include <string>

namespace cad::sysvars {

// Sets every variable back to the host's own value.
void Reset();
// The value of the variable NAME (any case); false when there is none.
bool Get(const std::wstring& name, std::wstring& value);

// DXFOUTPREC, the accuracy DXFOUT saves with: 0 to 16 decimal places, or
// binary DXF (-1). VALUE is the number or "binary" ("b"), any case; nothing
// for any other text.
std::optional<int> ParseDxfOutPrecision(const std::string& value);
// The accuracy DXFOUT saves with now.
int DxfOutPrecision();

}  // namespace cad::sysvars
