#include "scan_batch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "batch_run.h"
#include "on_cores.h"

namespace batch {
namespace {

// ": No space left on device" for ERROR, or nothing when it is not known.
std::string ReasonOf(int error) { return error != 0 ? std::string(": ") + std::strerror(error) : std::string(); }

}  // namespace

int Batch::run() {
    const double started = m_options.seconds ? m_options.seconds() : 0.0;
    const size_t jobs = static_cast<size_t>(m_options.jobs < 1 ? 1 : m_options.jobs);
    // Imports side by side share the cores instead of each taking them all.
    m_threadsEach = on_cores::ShareOf(static_cast<unsigned>(std::min(jobs, m_scans.size())));
    while (m_printed < m_scans.size()) {
        if (m_options.interrupted && *m_options.interrupted && !m_stopped) stop(*m_options.interrupted);
        while (m_running.size() < jobs && m_next < m_scans.size()) start(m_next++);
        printReady();
        if (m_printed == m_scans.size()) break;
        if (!m_running.empty()) wait();
        printReady();
        draw();
    }
    erase();
    size_t done = 0, failed = 0;
    bool usageError = false;
    for (const auto& finished : m_finished) {
        const Finished& f = *finished;
        (f.imported ? done : failed)++;
        usageError = usageError || f.usageError;
    }
    const double ended = m_options.seconds ? m_options.seconds() : 0.0;
    *m_options.out << SummaryLine(done, failed, ended - started) << std::flush;
    // A report that did not reach its stream is a failed run, whatever the imports did.
    if (!*m_options.out) {
        if (m_writeErrno == 0) m_writeErrno = errno;
        std::cerr << "morvane: the run's report could not be written in full" << ReasonOf(m_writeErrno) << "\n";
        return usageError ? 2 : 1;
    }
    return usageError ? 2 : failed > 0 ? 1 : 0;
}

}  // namespace batch

int RunBatch(const std::vector<BatchScan>& scans, const ScanImport& import, const BatchOptions& options) {
    return batch::Batch(scans, import, options).run();
}
