#pragma once
// The main job: one import from a scan file to a DXF file.
#include <iosfwd>
#include <string>
#include <vector>

#include "cad/host.h"

#include "morvane_options.h"

// Imports OPTIONS.scan with the module MODULE and saves the drawing. Returns
// the exit status: 0 done, 1 cancelled, refused or not saved, 2 usage error.
// PROGRESS (a terminal, or null for none) receives the progress meters; with
// OPTIONS.timings the stage times end up on WINDOWS as one line.
int RunMorvane(const MorvaneOptions& options, const std::string& module, std::ostream& transcript,
               std::ostream& windows, std::ostream* progress = nullptr);

// "morvane: timings: Reading scan 0.412 s, ..., total 1.234 s" and a line end.
std::string TimingsLine(const std::vector<cad::host::StageTime>& times);

// True when A and B name the same file (by any path), or the same path when
// neither exists.
bool SameFile(const std::string& a, const std::string& b);
