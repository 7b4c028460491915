#include "scan_batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <streambuf>

#include "run_progress.h"

namespace {

// A stream buffer that writes to a file descriptor.
class FdBuf : public std::streambuf {
public:
    explicit FdBuf(int fd) : m_fd(fd) { setp(m_buffer, m_buffer + sizeof m_buffer); }
    ~FdBuf() override { sync(); }

protected:
    int_type overflow(int_type ch) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override {
        const char* next = pbase();
        while (next < pptr()) {
            const ssize_t n = write(m_fd, next, static_cast<size_t>(pptr() - next));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                setp(m_buffer, m_buffer + sizeof m_buffer);
                return -1;
            }
            next += n;
        }
        setp(m_buffer, m_buffer + sizeof m_buffer);
        return 0;
    }

private:
    int m_fd;
    char m_buffer[4096];
};

// An import under way.
struct Running {
    size_t index = 0;
    pid_t pid = -1;
    int statusFd = -1;  // the read end of a pipe the child holds until it ends; its meters come through it
    int reportFd = -1;  // an anonymous file the child writes its report into
    MeterReader meter;
};

struct Finished {
    std::string header;  // after "== SCAN: "
    std::string report;
    bool imported = false;
    bool usageError = false;
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
}

// The child's side: never returns.
[[noreturn]] void RunChild(const Running& self, const std::vector<Running>& others, int statusWrite,
                           const BatchScan& scan, const ScanImport& import, bool drawProgress) {
    for (const Running& other : others) {
        close(other.statusFd);
        close(other.reportFd);
    }
    close(self.statusFd);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) {
        dup2(nothing, 0);
        close(nothing);
    }
    dup2(self.reportFd, 1);
    dup2(self.reportFd, 2);
    close(self.reportFd);
    int status = 1;
    {
        FdBuf reportBuf(1), progressBuf(statusWrite);
        std::ostream report(&reportBuf), progress(&progressBuf);
        status = import(self.index, scan, report, drawProgress ? &progress : nullptr);
        report.flush();
        progress.flush();
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(status & 0xff);
}

std::string SignalText(int signal) {
    const char* name = strsignal(signal);
    return "its import ended by signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
}

Finished Collect(const Running& run, const BatchScan& scan, int waitStatus) {
    Finished done;
    done.report = ReadAll(run.reportFd);
    if (!done.report.empty() && done.report.back() != '\n') done.report += '\n';
    if (WIFEXITED(waitStatus)) {
        const int status = WEXITSTATUS(waitStatus);
        done.imported = status == 0;
        done.usageError = status == 2;
        if (status == 0)
            done.header = "imported into " + scan.drawing;
        else if (status == 1)
            done.header = "failed";
        else if (status == 2)
            done.header = "failed: a usage error";
        else
            done.header = "failed: its import ended with status " + std::to_string(status);
    } else if (WIFSIGNALED(waitStatus)) {
        done.header = "failed: " + SignalText(WTERMSIG(waitStatus));
    } else {
        done.header = "failed";
    }
    return done;
}

class Batch {
public:
    Batch(const std::vector<BatchScan>& scans, const ScanImport& import, const BatchOptions& options)
        : m_scans(scans), m_import(import), m_options(options), m_finished(scans.size()) {}

    int run() {
        const double started = m_options.seconds ? m_options.seconds() : 0.0;
        const size_t jobs = static_cast<size_t>(m_options.jobs < 1 ? 1 : m_options.jobs);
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
        return usageError ? 2 : failed > 0 ? 1 : 0;
    }

private:
    void start(size_t index) {
        const BatchScan& scan = m_scans[index];
        if (!scan.refusal.empty()) {
            m_finished[index] = Finished{"failed: " + scan.refusal, "", false, false};
            m_dirty = true;
            return;
        }
        Running run;
        run.index = index;
        int pipeFds[2] = {-1, -1};
        run.reportFd = memfd_create("morvane-report", MFD_CLOEXEC);
        if (run.reportFd < 0 || pipe2(pipeFds, O_CLOEXEC) != 0) {
            fail(index, run, pipeFds);
            return;
        }
        run.statusFd = pipeFds[0];
        // What the streams hold must not be written twice, by both processes.
        std::cout.flush();
        std::cerr.flush();
        m_options.out->flush();
        if (m_options.progress) m_options.progress->flush();
        run.pid = fork();
        if (run.pid == 0) RunChild(run, m_running, pipeFds[1], scan, m_import, m_options.progress != nullptr);
        if (run.pid < 0) {
            fail(index, run, pipeFds);
            return;
        }
        close(pipeFds[1]);
        m_running.push_back(std::move(run));
        m_dirty = true;
    }

    // The run was interrupted by SIGNAL: the imports under way get it too,
    // and no other starts.
    void stop(int signal) {
        m_stopped = true;
        for (const Running& run : m_running) kill(run.pid, signal);
        for (; m_next < m_scans.size(); ++m_next)
            m_finished[m_next] = Finished{"failed: not started, the run was interrupted", "", false, false};
        m_dirty = true;
    }

    void fail(size_t index, Running& run, int pipeFds[2]) {
        const std::string reason = std::strerror(errno);
        for (int fd : {run.reportFd, pipeFds[0], pipeFds[1]})
            if (fd >= 0) close(fd);
        m_finished[index] = Finished{"failed: its import could not be started: " + reason, "", false, false};
        m_dirty = true;
    }

    // Waits for meters or for an import to end, at most until the bar is due.
    void wait() {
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
                const std::string before = run.meter.stage();
                run.meter.feed(buffer, static_cast<size_t>(n));
                m_dirty = m_dirty || before != run.meter.stage();
                continue;
            }
            end(i);
        }
    }

    // The import of M_RUNNING[I] closed its end: it has ended.
    void end(size_t i) {
        Running run = std::move(m_running[i]);
        m_running.erase(m_running.begin() + static_cast<std::ptrdiff_t>(i));
        int status = 0;
        while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_finished[run.index] = Collect(run, m_scans[run.index], status);
        close(run.statusFd);
        close(run.reportFd);
        m_dirty = true;
        m_force = true;
    }

    // The reports of finished scans that every earlier scan's report precedes.
    void printReady() {
        if (m_printed >= m_scans.size() || !m_finished[m_printed]) return;
        erase();
        for (; m_printed < m_scans.size() && m_finished[m_printed]; ++m_printed) {
            const Finished& f = *m_finished[m_printed];
            *m_options.out << "== " << m_scans[m_printed].scan << ": " << f.header << "\n" << f.report;
        }
        m_options.out->flush();
        m_force = true;
    }

    size_t doneCount() const {
        size_t done = 0;
        for (const auto& f : m_finished) done += f ? 1 : 0;
        return done;
    }

    // Milliseconds since the bar was last drawn; before the first draw, as
    // if long ago.
    long sinceDrawMs() const {
        if (!m_drawn) return kRedrawMs;
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_lastDraw)
                .count());
    }

    void draw() {
        if (!m_options.progress || !(m_dirty || m_force)) return;
        if (!m_force && sinceDrawMs() < kRedrawMs) return;
        std::vector<std::pair<std::string, std::string>> running;
        for (const Running& run : m_running) running.push_back({m_scans[run.index].scan, run.meter.stage()});
        *m_options.progress << "\r" << RunBarLine(doneCount(), m_scans.size(), running, m_options.columns) << "\x1b[K"
                            << std::flush;
        m_shown = m_drawn = true;
        m_dirty = m_force = false;
        m_lastDraw = std::chrono::steady_clock::now();
    }

    void erase() {
        if (!m_shown) return;
        *m_options.progress << "\r\x1b[K" << std::flush;
        m_shown = false;
    }

    static constexpr long kRedrawMs = 100;
    static constexpr int kInterruptCheckMs = 250;

    const std::vector<BatchScan>& m_scans;
    const ScanImport& m_import;
    const BatchOptions& m_options;
    std::vector<std::optional<Finished>> m_finished;
    std::vector<Running> m_running;
    size_t m_next = 0, m_printed = 0;
    bool m_dirty = false, m_force = false, m_shown = false, m_drawn = false, m_stopped = false;
    std::chrono::steady_clock::time_point m_lastDraw{};
};

std::string TimeText(double seconds) {
    char text[64];
    if (seconds < 0) seconds = 0;
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    } else if (seconds < 3600) {
        const long whole = static_cast<long>(seconds);
        std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
    } else {
        const long minutes = static_cast<long>(seconds) / 60;
        std::snprintf(text, sizeof text, "%ld h %02ld min", minutes / 60, minutes % 60);
    }
    return text;
}

}  // namespace

int RunBatch(const std::vector<BatchScan>& scans, const ScanImport& import, const BatchOptions& options) {
    return Batch(scans, import, options).run();
}

std::string SummaryLine(size_t imported, size_t failed, double seconds) {
    return "morvane: " + std::to_string(imported) + (imported == 1 ? " scan" : " scans") + " imported, " +
           std::to_string(failed) + " failed, in " + TimeText(seconds) + "\n";
}
