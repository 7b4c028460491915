#pragma once
// The host's system variables, all held as text.
#include <string>

namespace cad::sysvars {

// Sets every variable back to the host's own value.
void Reset();
// The value of the variable NAME (any case); false when there is none.
bool Get(const std::wstring& name, std::wstring& value);

}  // namespace cad::sysvars
