// cadhost: a headless CAD host that runs scripts of command-line input.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "cadhost_options.h"
#include "cadhost_session.h"
#include "fileio/interrupt_cleanup.h"
#include "line_input.h"

namespace {
// Progress meters are drawn only for a person watching standard error.
std::ostream* ProgressStream() { return isatty(STDERR_FILENO) ? &std::cerr : nullptr; }
}  // namespace

int main(int argc, char** argv) {
    // An interrupt leaves no temporary drawing, picture or settings store.
    fileio::CleanUpOnInterrupt();
    std::vector<std::string> args(argv + 1, argv + argc);
    CadhostOptions options;
    std::string error;
    if (!ParseCadhostOptions(args, options, error)) return cmdline::UsageError(kCadhostUsage, error, std::cerr);
    if (options.help) {
        std::cout << kCadhostUsage.help;
        return 0;
    }
    if (options.script.empty()) {
        LineInput input(std::cin, "standard input", isatty(STDIN_FILENO) != 0);
        return RunCadhost(options, input, std::cout, std::cerr, ProgressStream());
    }
    std::ifstream script(options.script);
    if (!script)
        return cmdline::UsageError(kCadhostUsage,
                                   "cannot open the script " + options.script + ": " + std::strerror(errno), std::cerr);
    LineInput input(script, options.script, false);
    return RunCadhost(options, input, std::cout, std::cerr, ProgressStream());
}
