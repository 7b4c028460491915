/*
 * Writes a buffer out in as many write(2) calls as it takes, and words failed saves.
 */
#include "fileio/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace fileio {

int WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Bytes were still asked for here; zero sets no errno, and trying again could loop
        // forever.
        if (n == 0) return EIO;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

std::string SaveFailure(std::string_view what, const FileError& failure) {
    return "cannot save " + std::string(what) + " to " + failure.Text();
}

}  // namespace fileio
