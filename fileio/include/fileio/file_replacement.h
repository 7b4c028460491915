#pragma once
// Replacing a file on disk, the one way every program of the project does it.
//
// A regular file, or a name where none is yet, is replaced whole: the bytes go
// to a new file beside it under a name no one else uses (".NAME.tmp-PID-N"),
// which is synced to the disk, renamed over the target and the rename synced
// with its folder. So the target holds the old file or the new one, never
// part of one, whatever happens. The old file's permissions are kept; a new
// file gets 0666 less the umask. A symbolic link is followed to the file it
// names (also when that file does not exist yet), so the link stays a link.
// A device, a pipe or any other target that is not a regular file is written
// where it stands, and an open file reached through /dev/stdout or
// /proc/PID/fd/N after what it already holds. The temporary file is removed
// on every failure, and by the interrupt handler (interrupt_cleanup.h) when a
// signal ends the program before it took the target's name.
#include <cstddef>
#include <string>
#include <string_view>

#include "fileio/export.h"
#include "fileio/file_error.h"
#include "fileio/interrupt_cleanup.h"

namespace fileio {

class FILEIO_API FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Abandons a replacement not committed.
    ~FileReplacement() { Abandon(); }

    // Begins replacing PATH: opens the file the bytes go to.
    [[nodiscard]] Outcome Open(const std::string& path);
    // Where the bytes go, for a writer that writes itself.
    int Descriptor() const { return m_fd; }
    // True when the target is written where it stands (no temporary file).
    bool InPlace() const { return m_inPlace; }
    // Appends SIZE bytes at DATA.
    [[nodiscard]] Outcome Write(const void* data, size_t size);
    // Ends the replacement: the written file takes the target's place.
    [[nodiscard]] Outcome Commit();
    // Ends it without a result: the temporary file is removed, the target
    // left as it was.
    void Abandon();
    // A failure of this replacement: the target as given and the reason.
    [[nodiscard]] FileError Error(int code) const;
    [[nodiscard]] FileError Error(const std::string& reason, int code = 0) const;

private:
    std::string m_requested;  // as the caller named it
    std::string m_target;     // its links followed
    std::string m_temporary;  // empty when written in place
    RemoveOnInterrupt m_cleanup;
    int m_fd = -1;
    bool m_inPlace = false;
};

// Replaces PATH with BYTES.
[[nodiscard]] FILEIO_API Outcome ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace fileio
