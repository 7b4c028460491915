#include "fileio/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "fileio/write_all.h"
#include "target_path.h"

namespace fileio {
namespace {

// Makes a new file beside TARGET under a name no one else uses, held for
// removal on an interrupt before it exists; the descriptor, or -1 with errno.
int CreateTemporary(const std::string& target, std::string& temporary, RemoveOnInterrupt& cleanup) {
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary =
            folder + "." + NameOf(target) + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        cleanup = RemoveOnInterrupt(temporary);
        if (!cleanup.Held()) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        const int error = errno;
        cleanup.Release();
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    return -1;
}

// Makes a rename in PATH's folder durable; a folder that cannot be synced
// (some file systems refuse) changes nothing about the save.
void SyncFolderOf(const std::string& path) {
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

FileError FileReplacement::Error(int code) const { return FileError{m_requested, OsError(code), code}; }

FileError FileReplacement::Error(const std::string& reason, int code) const {
    return FileError{m_requested, reason, code};
}

Outcome FileReplacement::Open(const std::string& path) {
    Abandon();
    m_requested = path;
    Target target;
    if (const int error = ResolveTarget(path, target)) return Error(error);
    m_target = target.path;
    m_inPlace = target.kind != TargetKind::Replace;
    if (m_inPlace) {
        m_fd = open(m_target.c_str(), O_WRONLY | O_CLOEXEC | (target.kind == TargetKind::Append ? O_APPEND : O_TRUNC));
        if (m_fd < 0) return Error(errno);
        return std::nullopt;
    }
    m_fd = CreateTemporary(m_target, m_temporary, m_cleanup);
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        return Error(error);
    }
    if (target.exists && fchmod(m_fd, target.mode) != 0) {
        const int error = errno;
        Abandon();
        return Error(error);
    }
    return std::nullopt;
}

Outcome FileReplacement::Write(const void* data, size_t size) {
    if (const int error = WriteAll(m_fd, data, size)) return Error(error);
    return std::nullopt;
}

Outcome FileReplacement::Commit() {
    if (m_fd < 0) return Error(EBADF);
    // The new file is on the disk before it takes the old one's name, so that
    // a crash right after the rename cannot leave an empty or partial file.
    if (!m_inPlace && fsync(m_fd) != 0) {
        const int error = errno;
        Abandon();
        return Error(error);
    }
    const int closed = close(m_fd);
    const int closeError = errno;
    m_fd = -1;
    if (closed != 0) {
        Abandon();
        return Error(closeError);
    }
    if (m_inPlace) return std::nullopt;
    if (rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        Abandon();
        return Error("the finished file could not replace it: " + OsError(error), error);
    }
    m_temporary.clear();
    m_cleanup.Release();
    SyncFolderOf(m_target);
    return std::nullopt;
}

void FileReplacement::Abandon() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    m_temporary.clear();
    m_cleanup.Release();
    m_inPlace = false;
}

Outcome ReplaceFile(const std::string& path, std::string_view bytes) {
    FileReplacement file;
    if (Outcome failed = file.Open(path)) return failed;
    if (Outcome failed = file.Write(bytes.data(), bytes.size())) return failed;
    return file.Commit();
}

}  // namespace fileio
