/*
 * Holds a file open and reads its first bytes, or all of them, into one block owned by the object.
 * Open comes first, since it sets the descriptor and the size that the reads rely on. A later read
 * frees the block of the one before, so views taken earlier must no longer be used.
 */
#include "PixFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "on_array.h"

namespace pix {

FileBytes::~FileBytes() {
    if (m_fd >= 0) ::close(m_fd);
    Release();
}

void FileBytes::Release() {
    on_array_detail::FreeBlock(m_data, m_capacity);
    m_data = nullptr;
    m_capacity = 0;
    m_size = 0;
}

bool FileBytes::Open(const std::string& utf8Path, std::string& error) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    m_fd = ::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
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
    m_fileSize = static_cast<size_t>(info.st_size);
    return true;
}

// Reads from offset 0 with pread, whatever was read before. m_size is set last, so View() is empty
// after a failure.
bool FileBytes::ReadFirst(size_t count, std::string& error) {
    Release();
    // Large files land on huge pages: far fewer page faults to fill them.
    m_data = static_cast<char*>(on_array_detail::AllocateBlock(count > 0 ? count : 1));
    m_capacity = count > 0 ? count : 1;
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(m_fd, m_data + done, count - done, static_cast<off_t>(done));
        // A signal interrupted the call before any byte came: try again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::string("cannot read: ") + std::strerror(errno);
            return false;
        }
        if (got == 0) break;  // the file shrank meanwhile: keep what is there
        done += static_cast<size_t>(got);
    }
    m_size = done;
    return true;
}

}  // namespace pix
