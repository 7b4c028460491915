#include "target_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace fileio {
namespace {

constexpr int kMaxLinks = 40;

// True for the kernel's links to an open file of this process or another:
// /dev/fd/N and /proc/PID/fd/N (/dev/stdout and /dev/stderr lead to them).
bool IsOpenFileLink(const std::string& path) {
    if (path.rfind("/dev/fd/", 0) == 0) return true;
    if (path.rfind("/proc/", 0) != 0) return false;
    const size_t slash = path.find('/', 6);
    return slash != std::string::npos && path.compare(slash, 4, "/fd/") == 0;
}

// The path PATH's link names, read relative to the link's folder; false when
// PATH is no link.
bool FollowLink(const std::string& path, std::string& next) {
    char text[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), text, sizeof text);
    if (n <= 0 || size_t(n) >= sizeof text) return false;
    next.assign(text, size_t(n));
    if (next[0] != '/') {
        const size_t slash = path.find_last_of('/');
        if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    }
    return true;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int ResolveTarget(const std::string& requested, Target& target) {
    target = Target{};
    struct stat st {};
    const bool reachable = stat(requested.c_str(), &st) == 0;
    // A link is followed hop by hop, also when the file it names does not
    // exist yet, so that the file is written and the link stays a link. On
    // the way, a link to an open file is a stream someone holds open (the
    // standard output), not a name in a folder.
    std::string path = requested;
    for (int hop = 0;; ++hop) {
        if (reachable && IsOpenFileLink(path)) {
            target.path = requested;
            target.kind = TargetKind::Append;
            target.exists = true;
            return 0;
        }
        std::string next;
        if (!FollowLink(path, next)) break;
        if (hop == kMaxLinks) return ELOOP;
        path = next;
    }
    target.path = path;
    target.exists = reachable;
    target.mode = st.st_mode & 07777;
    target.kind = reachable && !S_ISREG(st.st_mode) ? TargetKind::InPlace : TargetKind::Replace;
    return 0;
}

}  // namespace fileio
