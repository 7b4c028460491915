#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "batch_run.h"
#include "fileio/write_all.h"
#include "on_cores.h"

// The imports' processes: each scan's import is forked, and collected with its
// report and how it ended.
namespace batch {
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
        const int error = fileio::WriteAll(m_fd, pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(m_buffer, m_buffer + sizeof m_buffer);
        return error == 0 ? 0 : -1;
    }

private:
    int m_fd;
    char m_buffer[4096];
};

// The report the import wrote into FD; a failure to read it is said at its end.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return text + "\n(the rest of its report could not be read: " + std::strerror(errno) + ")\n";
        if (n == 0) return text;
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
}

// The child's side: never returns.
// STATUSWRITE: the write end of the status pipe, the channel of its stages
// (wanted only when the run draws its bar). THREADS: how many threads the
// import may use, its share of the cores.
[[noreturn]] void RunChild(const Running& self, const std::vector<Running>& others, int statusWrite,
                           const BatchScan& scan, const ScanImport& import, bool wantStages, unsigned threads) {
    for (const Running& other : others) {
        close(other.statusFd);
        close(other.reportFd);
    }
    close(self.statusFd);
    setenv(on_cores::kThreadsVariable, std::to_string(threads).c_str(), 1);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) {
        dup2(nothing, 0);
        close(nothing);
    }
    dup2(self.reportFd, 1);
    dup2(self.reportFd, 2);
    close(self.reportFd);
    int exitStatus = 1;
    {
        FdBuf reportBuf(1), statusBuf(statusWrite);
        std::ostream report(&reportBuf), status(&statusBuf);
        StageWriter stages(status);
        exitStatus = import(self.index, scan, report, wantStages ? &stages : nullptr);
        report.flush();
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(exitStatus & 0xff);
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

}  // namespace

void Batch::start(size_t index) {
    const BatchScan& scan = m_scans[index];
    if (!scan.refusal.empty()) {
        m_finished[index] = Finished{"failed: " + scan.refusal, "", false, false};
        m_dirty = true;
        return;
    }
    // Threads and fork: no thread but this one runs at the fork, and the
    // child does not exec. A child forked beside another thread would inherit
    // whatever lock that thread held at that moment (the heap's, a stream's)
    // and could wait for it forever. This process does no import work itself,
    // so it starts no thread; should one run all the same, the import is
    // refused instead of being started unsafely.
    if (const unsigned threads = on_cores::ProcessThreads(); threads > 1) {
        const std::string others = threads == 2 ? "another thread" : std::to_string(threads - 1) + " other threads";
        notStarted(index, "morvane runs " + others + ", and an import forked beside it could inherit its locks");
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
    if (run.pid == 0)
        RunChild(run, m_running, pipeFds[1], scan, m_import, m_options.progress != nullptr, m_threadsEach);
    if (run.pid < 0) {
        fail(index, run, pipeFds);
        return;
    }
    close(pipeFds[1]);
    m_running.push_back(std::move(run));
    m_dirty = true;
}

void Batch::stop(int signal) {
    m_stopped = true;
    for (const Running& run : m_running) kill(run.pid, signal);
    for (; m_next < m_scans.size(); ++m_next)
        m_finished[m_next] = Finished{"failed: not started, the run was interrupted", "", false, false};
    m_dirty = true;
}

void Batch::fail(size_t index, Running& run, int pipeFds[2]) {
    const std::string reason = std::strerror(errno);
    for (int fd : {run.reportFd, pipeFds[0], pipeFds[1]})
        if (fd >= 0) close(fd);
    notStarted(index, reason);
}

void Batch::notStarted(size_t index, const std::string& reason) {
    m_finished[index] = Finished{"failed: its import could not be started: " + reason, "", false, false};
    m_dirty = true;
}

void Batch::end(size_t i) {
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

}  // namespace batch
