#include "win32/shell_execute.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/cstring.h"
#include "cad/win32.h"
#include "common/recorder.h"
#include "common/text_util.h"

extern char** environ;

namespace {

// Windows' answers: above 32 is success.
constexpr uintptr_t kStarted = 42;
constexpr uintptr_t kFileNotFound = 2;    // ERROR_FILE_NOT_FOUND
constexpr uintptr_t kNoAssociation = 31;  // SE_ERR_NOASSOC

// How long the host waits for the opener to hand the file on. An opener that
// is still running then is taken to be showing the file.
constexpr int kOpenerWaitMilliseconds = 2000;

HINSTANCE Answer(uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

std::vector<pid_t>& Running() {
    static std::vector<pid_t> running;
    return running;
}

std::string FullPath(const std::wstring& file, LPCWSTR directory) {
    std::filesystem::path path(cad::ToUtf8(file));
    if (path.is_relative() && directory && *directory) path = std::filesystem::path(cad::ToUtf8(directory)) / path;
    return cad::text::AbsolutePath(path.string());
}

// Starts OPENER with PATH as its one argument, with no shell in between. Its
// input is empty and its output goes to standard error, so that it can
// neither take the host's input nor mix into the transcript.
bool Spawn(const std::string& opener, const std::string& path, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    std::vector<char*> argv = {const_cast<char*>(opener.c_str()), const_cast<char*>(path.c_str()), nullptr};
    int status = posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0;
}

// Waits a little for the opener: false when it failed in that time.
bool OpenerSucceeded(pid_t pid) {
    for (int waited = 0; waited < kOpenerWaitMilliseconds; waited += 10) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0) return false;
        timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    Running().push_back(pid);
    return true;
}

}  // namespace

namespace cad::shell {

void ReapFinished() {
    std::erase_if(Running(), [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace cad::shell

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR, LPCWSTR directory, int) {
    cad::shell::ReapFinished();
    std::wstring verb = operation && *operation ? operation : L"open";
    std::string path = file && *file ? FullPath(file, directory) : std::string();
    cad::rec::Add("shell " + cad::ToUtf8(verb) + " " + path);
    if (path.empty()) return Answer(kFileNotFound);
    if (!cad::text::EqualNoCase(verb, L"open")) return Answer(kNoAssociation);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return Answer(kFileNotFound);
    const char* configured = std::getenv("CADHOST_OPEN");
    std::string opener = configured && *configured ? configured : "xdg-open";
    pid_t pid = 0;
    if (!Spawn(opener, path, pid)) return Answer(kNoAssociation);
    return Answer(OpenerSucceeded(pid) ? kStarted : kNoAssociation);
}
