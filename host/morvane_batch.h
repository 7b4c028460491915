#pragma once
// morvane over several scans: each imported by a host of its own, all with the
// choices of one reading of the settings, which are stored once at the end.
#include <string>

#include "morvane_options.h"
#include "scan_batch.h"

// Imports OPTIONS.scans with the module MODULE, each into the drawing
// DrawingPaths gives it, as RunBatch runs them with BATCH. The settings store
// is read once before the first import; each import runs on a copy of what was
// read, and the first copy (in the order given) that an import changed
// replaces the store when all have ended. Returns the run's exit status.
int RunMorvaneBatch(const MorvaneOptions& options, const std::string& module, const BatchOptions& batch);

// Makes the folder FOLDER (and its parents) when missing. False with ERROR.
bool MakeFolder(const std::string& folder, std::string& error);
