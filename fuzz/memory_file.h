#pragma once
// A file in memory (a memfd opened through /proc/self/fd), so that a reader
// that opens files by path runs unchanged, from opening the file to its last
// check, on the fuzzer's bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "cad/cstring.h"
#include "fuzz_check.h"

struct MemoryFile {
    int fd;
    CString path;

    MemoryFile() : fd(memfd_create("scan.pix", MFD_CLOEXEC)) {
        FUZZ_CHECK(fd >= 0, "a memory file can be made");
        path = CString(("/proc/self/fd/" + std::to_string(fd)).c_str());
    }

    void Hold(const uint8_t* data, size_t size) {
        FUZZ_CHECK(ftruncate(fd, 0) == 0, "the memory file can be emptied");
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            FUZZ_CHECK(n > 0, "the memory file takes the input");
            done += static_cast<size_t>(n);
        }
    }
};
