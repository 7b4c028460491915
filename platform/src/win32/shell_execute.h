#pragma once
// The shell: handing files to the program that opens them.
namespace cad::shell {

// Collects openers that have finished since they were started.
void ReapFinished();

}  // namespace cad::shell
