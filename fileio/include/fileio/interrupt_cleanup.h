#pragma once
// What an interrupted program leaves behind: nothing. The files a program
// writes on the way to a result (a temporary file before it replaces its
// target, the converted scans of an import) are held here while they exist;
// when SIGINT, SIGTERM or SIGHUP ends the program, the handler removes every
// one of them and the program then ends by the signal, as it would have
// without the handler (a shell sees the status 128 + the signal's number).
#include <string>

#include "fileio/export.h"

namespace fileio {

// Installs the handler for SIGINT, SIGTERM and SIGHUP; a signal the program
// was started with ignored (nohup's hang-up, a background job's interrupt)
// stays ignored. Call it once at the start of a program, and again in a
// child process whose signals were reset.
FILEIO_API void CleanUpOnInterrupt();

// While it lives, PATH (a file, or a folder and the files in it) is removed
// if an interrupt ends the program. The table of held paths is made before
// the program starts, so the handler neither allocates nor locks.
class FILEIO_API RemoveOnInterrupt {
public:
    RemoveOnInterrupt() = default;
    // Holds PATH; a relative path is held as the absolute one it names now.
    explicit RemoveOnInterrupt(const std::string& path);
    RemoveOnInterrupt(RemoveOnInterrupt&& other) noexcept;
    RemoveOnInterrupt& operator=(RemoveOnInterrupt&& other) noexcept;
    RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
    RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;
    ~RemoveOnInterrupt() { Release(); }

    // False when PATH could not be held: its absolute name is longer than
    // the table's places, or every place is taken.
    bool Held() const { return m_slot >= 0; }
    // No longer removed on an interrupt (the file was renamed or removed).
    void Release();

private:
    int m_slot = -1;
};

}  // namespace fileio
