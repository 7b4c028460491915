#pragma once
// A run of several imports: each in a process of its own, so that one
// import's failure or crash cannot touch another's, at most JOBS at a time,
// reported on one stream in the order the scans were given, whatever order
// they finish in, and summed up in one line at the end.
#include <csignal>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "stage_channel.h"

struct BatchScan {
    std::string scan;     // as given
    std::string drawing;  // where its drawing goes
    std::string refusal;  // when not empty, the scan is not imported, for this reason
};

// Imports the scan SCANS[INDEX] inside the process made for it: writes the
// import's report (what the module printed, its boxes) to REPORT and its
// stages to STAGES, the channel to the run (null: none is wanted). Returns the
// import's exit status: 0 imported, 2 a usage error, anything else failed.
using ScanImport = std::function<int(size_t index, const BatchScan& scan, std::ostream& report, StageWriter* stages)>;

struct BatchOptions {
    int jobs = 1;                      // imports side by side
    std::ostream* out = nullptr;       // the reports and the summary
    std::ostream* progress = nullptr;  // a terminal for the run's bar, or null
    size_t columns = 80;               // that terminal's width
    std::function<double()> seconds;   // the clock of the summary's time
    // Set (to the signal's number) by a signal handler to end the run early:
    // no further import starts, those under way are sent the signal and
    // waited for, and the run is reported as far as it came. Null: never.
    const volatile std::sig_atomic_t* interrupted = nullptr;
};

// Runs IMPORT for every scan and returns the run's exit status: 0 when every
// scan was imported, 2 when an import ended with a usage error, else 1 when
// any failed.
int RunBatch(const std::vector<BatchScan>& scans, const ScanImport& import, const BatchOptions& options);

// "morvane: 3 scans imported, 1 failed, in 2.41 s" and a line end.
std::string SummaryLine(size_t imported, size_t failed, double seconds);
