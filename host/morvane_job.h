#pragma once
// The main job: one import from a scan file to a DXF file.
#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cad/host.h"
#include "morvane_options.h"

// Imports OPTIONS.scan with the module MODULE and saves the drawing. Returns
// the exit status: 0 done, 1 cancelled, refused or not saved, 2 usage error.
// PROGRESS (a terminal, or null for none) receives the progress meters, and
// STAGES (empty: none) hears them as records; with OPTIONS.timings the stage
// times end up on WINDOWS as one line, their total counted from STARTED (when
// the program began; empty: from the host's start).
// A scan converted from a cloud of points alone is imported as Points, the
// stored mesh choice left as it was; data that the stored choice leaves out
// is said on WINDOWS.
int RunMorvane(const MorvaneOptions& options, const std::string& module, std::ostream& transcript,
               std::ostream& windows, std::ostream* progress = nullptr,
               std::optional<std::chrono::steady_clock::time_point> started = std::nullopt,
               cad::host::MeterListener stages = {});

// "morvane: timings: Reading scan 0.412 s, ..., total 1.234 s" and a line end.
std::string TimingsLine(const std::vector<cad::host::StageTime>& times);
