#pragma once
// The main job: one import from a scan file to a DXF file.
#include <iosfwd>
#include <string>

#include "morvane_options.h"

// Imports OPTIONS.scan with the module MODULE and saves the drawing. Returns
// the exit status: 0 done, 1 cancelled, refused or not saved, 2 usage error.
int RunMorvane(const MorvaneOptions& options, const std::string& module, std::ostream& transcript,
               std::ostream& windows);

// True when A and B name the same file (by any path), or the same path when
// neither exists.
bool SameFile(const std::string& a, const std::string& b);
