/*
 * Finds the settings file, reads it into a Store and writes a Store back. Load and Save each work
 * out the path afresh from the environment, so a changed variable takes effect at the next call.
 * No store is cached here; the one state kept between calls is the set of problems already
 * reported, which Load and Save add to and ResetReports empties. Load answers an empty store on
 * failure, Save a Win32 code.
 */
#include "win32/registry_store.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "console/host_io.h"
#include "fileio/file_replacement.h"

namespace cad::registry {
namespace {

std::set<std::string>& Reported() {
    static std::set<std::string> reported;
    return reported;
}

// Each kind of problem with a store file is reported once per host.
void ReportOnce(const std::string& path, const char* kind, const std::string& message) {
    // The key joins path and kind, so a "read" and a "write" problem of one path are both
    // reported, and another path is reported anew.
    if (!Reported().insert(path + "\n" + kind).second) return;
    cad::ui::WriteWindows(message + "\n");
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

long ErrorCode(int error) {
    return error == EACCES || error == EPERM || error == EROFS ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
}

}  // namespace

std::string StorePath() {
    const char* explicitPath = std::getenv("CADHOST_REGISTRY");
    if (explicitPath && *explicitPath) return explicitPath;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME would move with the working folder, so it is passed over for
    // ~/.config.
    std::string folder = config && *config && config[0] == '/' ? config : HomeFolder() + "/.config";
    return folder + "/cadhost/registry.reg";
}

Store Load() {
    std::string path = StorePath();
    Store store;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        // Both codes mean that there is no file yet, as before the first save, which is no problem
        // to report.
        if (errno != ENOENT && errno != ENOTDIR)
            ReportOnce(
                path, "read",
                "The settings store " + path + " cannot be read: " + std::strerror(errno) + "; it is read as empty.");
        return store;
    }
    std::ifstream in(path, std::ios::binary);
    // Opening a folder for reading can succeed, so the mode is checked as well.
    if (!in || S_ISDIR(st.st_mode)) {
        ReportOnce(path, "read", "The settings store " + path + " cannot be read; it is read as empty.");
        return store;
    }
    std::ostringstream data;
    data << in.rdbuf();
    if (in.bad()) {
        ReportOnce(path, "read", "The settings store " + path + " cannot be read; it is read as empty.");
        return store;
    }
    std::string error;
    if (!Parse(data.str(), store, error)) {
        ReportOnce(path, "damaged", "The settings store " + path + " is damaged (" + error + "); it is read as empty.");
        // A new Store, since Parse may have filled part of the other one before it failed.
        return Store{};
    }
    return store;
}

long Save(const Store& store) {
    const std::string path = StorePath();
    std::filesystem::path target(path);
    std::error_code ec;
    // Passing ec keeps a failure from throwing; the outcome of ReplaceFile below decides what is
    // reported.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (fileio::Outcome failed = fileio::ReplaceFile(path, Serialize(store))) {
        ReportOnce(
            path, "write",
            "The settings store " + path + " cannot be written: " + failed->reason + "; the settings are not saved.");
        return ErrorCode(failed->code);
    }
    return ERROR_SUCCESS;
}

void ResetReports() { Reported().clear(); }

}  // namespace cad::registry
