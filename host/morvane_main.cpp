// morvane: imports PIX scans into drawings and saves them as DXF, in one line.
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "drawing_paths.h"
#include "fileio/interrupt_cleanup.h"
#include "morvane_batch.h"
#include "morvane_job.h"
#include "morvane_options.h"
#include "on_cores.h"

namespace {

// Morvane.arx lies beside this program.
std::string ModuleBesideProgram() {
    std::string buffer(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    std::string self = n > 0 ? buffer.substr(0, static_cast<size_t>(n)) : std::string("./morvane");
    size_t slash = self.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/Morvane.arx";
}

size_t TerminalColumns(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // An interrupt (Ctrl-C, SIGTERM, a hang-up) leaves nothing behind: no
    // temporary drawing, picture or settings store, no converted scan.
    fileio::CleanUpOnInterrupt();
    std::vector<std::string> args(argv + 1, argv + argc);
    MorvaneOptions options;
    std::string error;
    if (!ParseMorvaneOptions(args, options, error)) return cmdline::UsageError(kMorvaneUsage, error, std::cerr);
    if (options.help) {
        std::cout << kMorvaneUsage.help;
        return 0;
    }
    if (!options.outDir.empty() && !MakeFolder(options.outDir, error)) {
        std::cerr << "morvane: " << error << "\n";
        return 1;
    }
    // Progress is drawn only for a person watching standard error.
    const bool terminal = isatty(STDERR_FILENO);
    if (options.scans.size() == 1) {
        if (!options.outDir.empty()) options.output = DrawingPaths(options.scans, options.outDir)[0];
        return RunMorvane(options, ModuleBesideProgram(), std::cout, std::cerr, terminal ? &std::cerr : nullptr,
                          started);
    }
    BatchOptions batch;
    batch.jobs = options.jobs > 0 ? options.jobs : static_cast<int>(on_cores::Threads());
    batch.out = &std::cout;
    batch.progress = terminal ? &std::cerr : nullptr;
    batch.columns = TerminalColumns(STDERR_FILENO);
    batch.seconds = Seconds;
    return RunMorvaneBatch(options, ModuleBesideProgram(), batch);
}
