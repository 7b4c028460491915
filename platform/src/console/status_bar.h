#pragma once
// The status bar as modules see it (cad/rxmfcapi.h), for the host.
namespace cad::statusbar {

// Forgets a module's meter left shown (a fresh host for a test).
void Reset();

}  // namespace cad::statusbar
