#include "win32/registry_store.h"

#include <fcntl.h>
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

namespace cad::registry {
namespace {

std::set<std::string>& Reported() {
    static std::set<std::string> reported;
    return reported;
}

// Each kind of problem with a store file is reported once per host.
void ReportOnce(const std::string& path, const char* kind, const std::string& message) {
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

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string StorePath() {
    const char* explicitPath = std::getenv("CADHOST_REGISTRY");
    if (explicitPath && *explicitPath) return explicitPath;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder = config && *config && config[0] == '/' ? config : HomeFolder() + "/.config";
    return folder + "/cadhost/registry.reg";
}

Store Load() {
    std::string path = StorePath();
    Store store;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            ReportOnce(path, "read", "The settings store " + path + " cannot be read: " + std::strerror(errno) +
                                         "; it is read as empty.");
        return store;
    }
    std::ifstream in(path, std::ios::binary);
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
        return Store{};
    }
    return store;
}

long Save(const Store& store) {
    std::string path = StorePath();
    std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    auto fail = [&](int error) {
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        ReportOnce(path, "write", "The settings store " + path + " cannot be written: " + std::strerror(error) +
                             "; the settings are not saved.");
        return ErrorCode(error);
    };
    if (fd < 0) {
        int error = errno;
        ReportOnce(path, "write", "The settings store " + path + " cannot be written: " + std::strerror(error) +
                             "; the settings are not saved.");
        return ErrorCode(error);
    }
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
    if (!WriteAll(fd, Serialize(store)) || fsync(fd) != 0) return fail(errno);
    if (close(fd) != 0) {
        fd = -1;
        return fail(errno);
    }
    fd = -1;
    if (rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    // Make the rename itself durable.
    std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return ERROR_SUCCESS;
}

void ResetReports() { Reported().clear(); }

}  // namespace cad::registry
