/*
 * Names and creates the temporary file in the target's own folder, so that the caller's later
 * rename stays within one directory, and afterwards syncs that folder.
 */
#include "common/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace cad::files {

std::string OsError(int error) { return std::error_code(error, std::generic_category()).message(); }

int CreateTemporary(const std::string& path, std::string& temporary) {
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "out/a.png" in process 42, the first try is "out/.a.png.tmp-42-1".
        temporary = dir + "." + base + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL refuses an existing name; only that failure is worth another number, others
        // return with errno intact.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void SyncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "a.png" gives ".", "/a.png" gives "/", "out/a.png" gives "out".
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace cad::files
