#include "dxf/dxf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/dxf_tagwriter.h"
#include "common/file_replace.h"
#include "console/stage_clock.h"

namespace cad::dxf {
namespace {

using files::CreateTemporary;
using files::OsError;
using files::SyncFolderOf;

constexpr size_t kBufferSize = size_t{4} << 20;
constexpr off_t kWritebackBytes = off_t{8} << 20;

std::string Failure(const std::string& path, const std::string& what) {
    return "cannot save the drawing to \"" + path + "\": " + what;
}


// True for the kernel's links to an open file of this process or another:
// /dev/fd/N and /proc/PID/fd/N (/dev/stdout and /dev/stderr lead to them).
bool IsOpenFileLink(const std::string& path) {
    if (path.rfind("/dev/fd/", 0) == 0) return true;
    if (path.rfind("/proc/", 0) != 0) return false;
    const size_t slash = path.find('/', 6);
    return slash != std::string::npos && path.compare(slash, 4, "/fd/") == 0;
}

// True when PATH, or a link on the way from it to a file, is a link to an open
// file: such a target is a stream someone holds open (the standard output),
// not a name in a folder, and is written where it stands.
bool LeadsToAnOpenFile(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        if (IsOpenFileLink(path)) return true;
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target);
        if (n <= 0 || size_t(n) >= sizeof target) return false;
        std::string next(target, size_t(n));
        if (next[0] != '/') {
            const size_t slash = path.find_last_of('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = next;
    }
    return false;
}


// Appends text to a file descriptor, remembering the first error. Every few
// megabytes written are handed to the disk at once (sync_file_range), so that
// the disk works while the rest is formatted and the final fsync has little
// left to wait for.
struct FileSink {
    int fd;
    bool startWriteback;
    int error = 0;
    off_t written = 0;
    off_t handedToDisk = 0;
    bool operator()(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = write(fd, data, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                error = errno;
                return false;
            }
            data += n;
            size -= static_cast<size_t>(n);
            written += n;
        }
        if (startWriteback && written - handedToDisk >= kWritebackBytes) {
            sync_file_range(fd, handedToDisk, written - handedToDisk, SYNC_FILE_RANGE_WRITE);
            handedToDisk = written;
        }
        return true;
    }
};

}  // namespace

Acad::ErrorStatus SaveDxfFile(const AcDbDatabase& db, const std::string& requested, int precision, std::string& error) {
    std::string path = requested;
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    // An open file (/dev/stdout) is written after what it already holds.
    const bool openFile = exists && LeadsToAnOpenFile(path);
    // A link is followed, so that the file it names is replaced, not the link.
    // A link that cannot be resolved is written through, never renamed over.
    struct stat lst {};
    bool unresolved = false;
    if (exists && !openFile && lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        } else {
            unresolved = true;
        }
    }
    const bool direct = exists && (openFile || unresolved || !S_ISREG(st.st_mode));

    std::string temporary;
    int fd;
    if (direct) {
        fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | (openFile ? O_APPEND : O_TRUNC));
        if (fd < 0) {
            error = Failure(requested, OsError(errno));
            return Acad::eFileAccessErr;
        }
    } else {
        fd = CreateTemporary(path, temporary);
        if (fd < 0) {
            error = Failure(requested, OsError(errno));
            return Acad::eFileAccessErr;
        }
        if (exists) fchmod(fd, st.st_mode & 07777);
    }
    auto discard = [&] {
        if (!direct) unlink(temporary.c_str());
    };

    FileSink sink{fd, !direct};
    std::unique_ptr<BufferedTagWriter> writer;
    if (precision == kBinaryDxf) {
        auto binary = std::make_unique<BinaryTagWriter>(std::ref(sink), kBufferSize);
        binary->writeSentinel();
        writer = std::move(binary);
    } else {
        writer = std::make_unique<TextTagWriter>(std::ref(sink), precision, kBufferSize);
    }
    std::string contentError;
    const bool written = WriteDrawing(*writer, db, contentError);
    writer->flush();
    if (!written) {
        close(fd);
        discard();
        error = Failure(requested, contentError);
        return Acad::eInvalidInput;
    }
    if (writer->failed()) {
        close(fd);
        discard();
        error = Failure(requested, OsError(sink.error));
        return Acad::eFileWriteError;
    }
    // Waiting for the disk is a stage of its own in the host's times.
    if (!direct) stages::Begin(stages::kSyncingDrawing);
    // The new file is on the disk before it takes the old one's name, so that
    // a crash right after the rename cannot leave an empty or partial file.
    if (!direct && fsync(fd) != 0) {
        const int e = errno;
        close(fd);
        discard();
        error = Failure(requested, OsError(e));
        return Acad::eFileWriteError;
    }
    if (close(fd) != 0) {
        const int e = errno;
        discard();
        error = Failure(requested, OsError(e));
        return Acad::eFileWriteError;
    }
    if (!direct && rename(temporary.c_str(), path.c_str()) != 0) {
        const int e = errno;
        discard();
        error = Failure(requested, "the finished file could not replace it: " + OsError(e));
        return Acad::eFileWriteError;
    }
    if (!direct) SyncFolderOf(path);
    error.clear();
    return Acad::eOk;
}

}  // namespace cad::dxf
