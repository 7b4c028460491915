#pragma once
// One run of cadhost: starts the host, loads the modules, sets the variables,
// works through the input and stops the host.
#include <iosfwd>

#include "cadhost_options.h"
#include "line_input.h"

// Runs the session; returns the exit status (0, 1, or 2 for a usage error).
// TRANSCRIPT receives the command line, WINDOWS the boxes, dialogs and errors,
// PROGRESS (a terminal, or null for none) the progress meters.
int RunCadhost(const CadhostOptions& options, LineInput& input, std::ostream& transcript, std::ostream& windows,
               std::ostream* progress = nullptr);
