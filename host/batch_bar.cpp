/*
 * Draws the bar over itself on one terminal line and wipes it on request. Changes elsewhere set
 * m_dirty or m_force, and draw clears both once it has written.
 */
#include <ostream>

#include "batch_run.h"

// The run's progress bar on the terminal, redrawn at most every kRedrawMs.
namespace batch {

size_t Batch::doneCount() const {
    size_t done = 0;
    // Counts refused and failed scans too, since they also have a result.
    for (const auto& f : m_finished) done += f ? 1 : 0;
    return done;
}

long Batch::sinceDrawMs() const {
    // Lets the first draw through without waiting.
    if (!m_drawn) return kRedrawMs;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_lastDraw).count());
}

void Batch::draw() {
    if (!m_options.progress || !(m_dirty || m_force)) return;
    // Leaves m_dirty set, so a later call shows the change.
    if (!m_force && sinceDrawMs() < kRedrawMs) return;
    std::vector<std::pair<std::string, std::string>> running;
    for (const Running& run : m_running) running.push_back({m_scans[run.index].scan, run.stages.stage()});
    *m_options.progress << "\r" << RunBarLine(doneCount(), m_scans.size(), running, m_options.columns) << "\x1b[K"
                        << std::flush;
    m_shown = m_drawn = true;
    m_dirty = m_force = false;
    m_lastDraw = std::chrono::steady_clock::now();
}

void Batch::erase() {
    if (!m_shown) return;
    *m_options.progress << "\r\x1b[K" << std::flush;
    m_shown = false;
}

}  // namespace batch
