/*
 * Loads a regular file into one heap buffer that View then exposes. Load drops the earlier content
 * first, so views taken before it dangle and a failed call leaves an empty view. The file is
 * opened, checked and read in that order, and m_size is set only once reading ends.
 */
#include "PixFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pix {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool FileBytes::Load(const std::string& utf8Path, std::string& error) {
    m_data.reset();
    m_size = 0;
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    Descriptor file{::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Asking the open descriptor, not the path, makes the checks apply to the very file that is
    // read.
    if (::fstat(file.fd, &info) != 0) {
        error = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "cannot read: is a folder";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot read: not a regular file";
        return false;
    }
    const size_t expected = static_cast<size_t>(info.st_size);
    // The bytes start uninitialised, so only the first m_size of them count. An empty file still
    // gets one byte, which gives View a non-null pointer.
    m_data = std::make_unique_for_overwrite<char[]>(expected > 0 ? expected : 1);
    size_t done = 0;
    while (done < expected) {
        ssize_t got = ::read(file.fd, m_data.get() + done, expected - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::string("cannot read: ") + std::strerror(errno);
            m_data.reset();
            return false;
        }
        if (got == 0) break;  // the file shrank meanwhile: keep what is there
        done += static_cast<size_t>(got);
    }
    m_size = done;
    return true;
}

}  // namespace pix
