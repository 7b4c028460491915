#pragma once
// The host's own commands that modules run with acedCommand.
namespace cad::hostcommands {

// Forgets the menus loaded so far.
void Reset();

}  // namespace cad::hostcommands
