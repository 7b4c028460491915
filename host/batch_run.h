#pragma once
// The inner parts of a run of several imports (RunBatch), shared by the files
// that each hold one of its jobs: the imports' processes (batch_child.cpp),
// the pump of their output into the run's report (batch_pump.cpp), the
// progress bar (batch_bar.cpp) and the time of the summary (batch_time.cpp).
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "run_progress.h"
#include "scan_batch.h"
#include "stage_channel.h"

namespace batch {

// An import under way.
struct Running {
    size_t index = 0;
    pid_t pid = -1;
    int statusFd = -1;  // the read end of a pipe the child holds until it ends; its stages come through it
    int reportFd = -1;  // an anonymous file the child writes its report into
    StageReader stages;
};

struct Finished {
    std::string header;  // after "== SCAN: "
    std::string report;
    bool imported = false;
    bool usageError = false;
};

// "2.41 s", "3 min 05 s", "1 h 02 min".
std::string TimeText(double seconds);

class Batch {
public:
    Batch(const std::vector<BatchScan>& scans, const ScanImport& import, const BatchOptions& options)
        : m_scans(scans), m_import(import), m_options(options), m_finished(scans.size()) {}

    int run();

private:
    // batch_child.cpp
    void start(size_t index);
    // The run was interrupted by SIGNAL: the imports under way get it too,
    // and no other starts.
    void stop(int signal);
    void fail(size_t index, Running& run, int pipeFds[2]);
    void notStarted(size_t index, const std::string& reason);
    // The import of M_RUNNING[I] closed its end: it has ended.
    void end(size_t i);

    // batch_pump.cpp
    // Waits for meters or for an import to end, at most until the bar is due.
    void wait();
    // The reports of finished scans that every earlier scan's report precedes.
    void printReady();

    // batch_bar.cpp
    size_t doneCount() const;
    // Milliseconds since the bar was last drawn; before the first draw, as
    // if long ago.
    long sinceDrawMs() const;
    void draw();
    void erase();

    static constexpr long kRedrawMs = 100;
    static constexpr int kInterruptCheckMs = 250;

    const std::vector<BatchScan>& m_scans;
    const ScanImport& m_import;
    const BatchOptions& m_options;
    std::vector<std::optional<Finished>> m_finished;
    std::vector<Running> m_running;
    size_t m_next = 0, m_printed = 0;
    unsigned m_threadsEach = 1;
    int m_writeErrno = 0;  // why the reports' stream first failed, when it did (0: not known)  // the threads each
                           // import may use, its share of the cores
    bool m_dirty = false, m_force = false, m_shown = false, m_drawn = false, m_stopped = false;
    std::chrono::steady_clock::time_point m_lastDraw{};
};

}  // namespace batch
