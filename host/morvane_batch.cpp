#include "morvane_batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "cad/host.h"
#include "drawing_paths.h"
#include "fileio/file_replacement.h"
#include "fileio/interrupt_cleanup.h"
#include "fileio/path_text.h"
#include "morvane_job.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    if (found) text << in.rdbuf();
    return text.str();
}

// A folder of the run's own for the copies of the settings. They are thrown
// away at the end, so a folder in memory serves best: the copies' writes then
// wait for no disk. $XDG_RUNTIME_DIR, else /dev/shm, else $TMPDIR or /tmp.
std::string MakeRunFolder(std::string& error) {
    std::vector<std::string> places;
    for (const char* name : {"XDG_RUNTIME_DIR", "", "TMPDIR"}) {
        const char* value = *name ? std::getenv(name) : "/dev/shm";
        if (value && *value == '/') places.push_back(value);
    }
    places.push_back("/tmp");
    for (const std::string& place : places) {
        std::string pattern = place + "/morvane-run.XXXXXX";
        if (mkdtemp(pattern.data())) return pattern;
        error = "cannot make a folder for the run in " + place + ": " + std::strerror(errno);
    }
    return std::string();
}

// The scans whose drawing would be written over a scan of the run: the
// reason, by scan.
std::vector<std::string> Refusals(const std::vector<std::string>& scans, const std::vector<std::string>& drawings) {
    std::map<std::pair<dev_t, ino_t>, std::string> files;
    for (const std::string& scan : scans) {
        struct stat st {};
        if (stat(scan.c_str(), &st) == 0) files.emplace(std::make_pair(st.st_dev, st.st_ino), scan);
    }
    std::vector<std::string> refusals(scans.size());
    for (size_t i = 0; i < scans.size(); ++i) {
        struct stat st {};
        if (stat(drawings[i].c_str(), &st) == 0) {
            auto found = files.find({st.st_dev, st.st_ino});
            if (found != files.end())
                refusals[i] = "its drawing " + drawings[i] + " would be written over the scan " + found->second;
        } else if (fileio::SameFile(drawings[i], scans[i])) {
            refusals[i] = "its drawing would be written over the scan itself";
        }
    }
    return refusals;
}

volatile std::sig_atomic_t g_interrupted = 0;

void Interrupted(int signal) { g_interrupted = signal; }

// While the run lasts, an interrupt ends it in order: the imports under way
// end, the run's folder is removed, and then the signal ends this program.
class InterruptGuard {
public:
    InterruptGuard() {
        struct sigaction action {};
        action.sa_handler = Interrupted;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kSignals.size(); ++i) {
            // A signal ignored from the start (a background job's interrupt,
            // nohup's hang-up) stays ignored.
            sigaction(kSignals[i], nullptr, &m_old[i]);
            if (m_old[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~InterruptGuard() {
        for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &m_old[i], nullptr);
        if (g_interrupted) raise(g_interrupted);
    }

private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> m_old{};
};

}  // namespace

bool MakeFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec && fs::is_directory(folder, ec)) return true;
    error = "cannot make the folder " + folder + (ec ? ": " + ec.message() : ": a file of that name is in the way");
    return false;
}

int RunMorvaneBatch(const MorvaneOptions& options, const std::string& module, const BatchOptions& batch) {
    const std::vector<std::string> drawings = DrawingPaths(options.scans, options.outDir);
    const std::vector<std::string> refusals = Refusals(options.scans, drawings);
    std::vector<BatchScan> scans;
    for (size_t i = 0; i < options.scans.size(); ++i) scans.push_back({options.scans[i], drawings[i], refusals[i]});

    InterruptGuard guard;
    std::string error;
    const std::string folder = MakeRunFolder(error);
    if (folder.empty()) {
        std::cerr << "morvane: " << error << "\n";
        return 1;
    }
    auto settingsOf = [&](size_t index) { return folder + "/settings-" + std::to_string(index) + ".reg"; };
    const std::string settings = cad::host::ReadSettingsStore();

    ScanImport import = [&](size_t index, const BatchScan& scan, std::ostream& report, StageWriter* stages) {
        // The run's interrupt reaches this import too (from the terminal, or
        // sent on by the run): its temporary files go with it.
        fileio::CleanUpOnInterrupt();
        // This import's host reads and stores its own copy of the settings.
        const std::string copy = settingsOf(index);
        if (fileio::Outcome failed = fileio::ReplaceFile(copy, settings)) {
            report << "morvane: the settings cannot be handed to this import: " << failed->Text() << "\n";
            return 1;
        }
        setenv("CADHOST_REGISTRY", copy.c_str(), 1);
        MorvaneOptions one = options;
        one.scans = {scan.scan};
        one.scan = scan.scan;
        one.output = scan.drawing;
        return RunMorvane(one, module, report, report, nullptr, std::nullopt,
                          stages ? stages->Listener() : cad::host::MeterListener());
    };
    BatchOptions run = batch;
    run.interrupted = &g_interrupted;
    const int status = RunBatch(scans, import, run);

    // Every import stores the same choices, but one may keep a value as it was
    // (a cloud of points keeps the mesh choice): each value changed is kept,
    // as the first import that changed it stored it.
    std::vector<std::string> copies;
    for (size_t i = 0; i < scans.size(); ++i) {
        bool found = false;
        std::string stored = ReadText(settingsOf(i), found);
        if (found && stored != settings) copies.push_back(std::move(stored));
    }
    if (!copies.empty()) {
        const std::string merged = cad::host::MergeSettingsStores(settings, copies);
        // A store that cannot be written is reported with its reason; what it
        // means for this run is said here.
        if (merged != settings && !cad::host::WriteSettingsStore(merged))
            std::cerr << "morvane: the options of this run are not stored for the next runs\n";
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
}
