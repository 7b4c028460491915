#pragma once
// The host's system variables, all held as text.
namespace cad::sysvars {

// Sets every variable back to the host's own value.
void Reset();

}  // namespace cad::sysvars
