#pragma once
// Writing bytes to an open file descriptor, the one loop every writer of the
// project goes through (the drawing, the picture, PIX files, the reports of
// batch imports), and the one wording of a save that failed.
#include <cstddef>
#include <string>
#include <string_view>

#include "fileio/export.h"
#include "fileio/file_error.h"

namespace fileio {

// Writes the SIZE bytes at DATA to FD whole: again where a signal interrupted
// write(2) (EINTR), on from where a short write stopped. 0 when all is
// written, else the system's error number of the failure (EIO when the file
// takes no more bytes and the system names no reason).
[[nodiscard]] FILEIO_API int WriteAll(int fd, const void* data, std::size_t size);

// "cannot save WHAT to \"PATH\": REASON" ("cannot save the drawing to
// \"a.dxf\": No space left on device"): how a program says that a file it
// saves could not be written.
[[nodiscard]] FILEIO_API std::string SaveFailure(std::string_view what, const FileError& failure);

}  // namespace fileio
