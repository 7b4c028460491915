// morvane: imports a PIX scan into a drawing and saves it as DXF, in one line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "morvane_job.h"
#include "morvane_options.h"

namespace {

// Morvane.arx lies beside this program.
std::string ModuleBesideProgram() {
    std::string buffer(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    std::string self = n > 0 ? buffer.substr(0, static_cast<size_t>(n)) : std::string("./morvane");
    size_t slash = self.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/Morvane.arx";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    MorvaneOptions options;
    std::string error;
    if (!ParseMorvaneOptions(args, options, error)) {
        std::cerr << "morvane: " << error << "\n" << kMorvaneUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kMorvaneUsage;
        return 0;
    }
    // The progress bar is drawn only for a person watching standard error.
    std::ostream* progress = isatty(STDERR_FILENO) ? &std::cerr : nullptr;
    return RunMorvane(options, ModuleBesideProgram(), std::cout, std::cerr, progress);
}
