#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ostream>

#include "batch_run.h"

// The pump of the imports' output: their stages as they come, their reports in
// the order of the scans.
namespace batch {

void Batch::wait() {
    std::vector<pollfd> fds;
    for (const Running& run : m_running) fds.push_back({run.statusFd, POLLIN, 0});
    int timeout = -1;
    if (m_options.progress && m_dirty) timeout = std::max<int>(0, static_cast<int>(kRedrawMs - sinceDrawMs()));
    // A signal may come just before the wait begins: look again now and then.
    if (m_options.interrupted && !m_stopped && (timeout < 0 || timeout > kInterruptCheckMs))
        timeout = kInterruptCheckMs;
    if (poll(fds.data(), fds.size(), timeout) < 0) return;
    for (size_t i = fds.size(); i-- > 0;) {
        if (fds[i].revents == 0) continue;
        Running& run = m_running[i];
        char buffer[4096];
        const ssize_t n = read(run.statusFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) {
            const std::string before = run.stages.stage();
            run.stages.feed(buffer, static_cast<size_t>(n));
            m_dirty = m_dirty || before != run.stages.stage();
            continue;
        }
        end(i);
    }
}

void Batch::printReady() {
    if (m_printed >= m_scans.size() || !m_finished[m_printed]) return;
    erase();
    for (; m_printed < m_scans.size() && m_finished[m_printed]; ++m_printed) {
        const Finished& f = *m_finished[m_printed];
        *m_options.out << "== " << m_scans[m_printed].scan << ": " << f.header << "\n" << f.report;
    }
    m_options.out->flush();
    if (!*m_options.out && m_writeErrno == 0) m_writeErrno = errno;
    m_force = true;
}

}  // namespace batch
