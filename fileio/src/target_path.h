#pragma once
// Where and how a file named by the user is written.
#include <sys/types.h>

#include <string>

namespace fileio {

enum class TargetKind {
    Replace,  // a regular file, or none yet: replaced whole through a temporary file beside it
    InPlace,  // a device, a pipe or anything else that is not a regular file: written where it stands
    Append,   // an open file reached through /dev/stdout or /proc/PID/fd/N: written after what it holds
};

struct Target {
    std::string path;  // the name given, its symbolic links followed to the file they name
    TargetKind kind = TargetKind::Replace;
    bool exists = false;
    mode_t mode = 0;  // the existing file's permissions
};

// Resolves REQUESTED into TARGET; 0, or the errno of a link that cannot be
// followed (a loop of links).
[[nodiscard]] int ResolveTarget(const std::string& requested, Target& target);

// The folder that holds PATH ("." for a bare name) and its last name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

}  // namespace fileio
