#pragma once
// Runs work in a child process that the system lets start no other process
// or thread: the child sets RLIMIT_NPROC to 1, first becoming the user nobody
// when it is root (root is exempt from the limit).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

// The child's exit status when it could not limit itself: the test proves
// nothing here and is skipped.
inline constexpr int kCannotLimitThreads = 77;

// Runs WORK in such a child and returns the child's wait status (WORK's
// result is its exit status), or -1 when the child could not be started or
// waited for.
inline int RunWithoutThreads(const std::function<int()>& work) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kCannotLimitThreads);
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0) _exit(kCannotLimitThreads);
        _exit(work());
    }
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

}  // namespace testsupport
