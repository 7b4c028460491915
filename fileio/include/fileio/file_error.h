#pragma once
// A failed file operation, as a value the caller acts on.
#include <optional>
#include <string>

#include "fileio/export.h"

namespace fileio {

struct FileError {
    std::string path;    // the file as the caller named it
    std::string reason;  // what went wrong, in the user's words ("No space left on device")
    int code = 0;        // the system's error number, 0 when the reason is not the system's

    // "\"PATH\": REASON"
    FILEIO_API std::string Text() const;
};

// Nothing when the operation succeeded, else what failed.
using Outcome = std::optional<FileError>;

// The text of an errno value ("No space left on device").
FILEIO_API std::string OsError(int code);

}  // namespace fileio
