#include "fileio/interrupt_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace fileio {
namespace {

// A place of the table: free, being filled (the handler passes it by), or
// holding a path to remove.
enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

// More than the programs ever hold at once: a drawing, a picture, the
// settings store, a conversion's folder, and the files of a conversion of
// several scans, all written before any takes its place.
constexpr int kSlots = 128;
Slot g_slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes the files in the folder FD and their names; async-signal-safe: the
// folder is read by the system call itself, into a buffer on the stack.
void EmptyFolder(int fd) {
    struct Entry {
        ino64_t inode;
        off64_t next;
        unsigned short length;
        unsigned char type;
        char name[1];
    };
    alignas(8) char buffer[4096];
    for (;;) {
        const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) return;
        for (long at = 0; at < n;) {
            const Entry* entry = reinterpret_cast<const Entry*>(buffer + at);
            const char* name = buffer + at + offsetof(Entry, name);
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) unlinkat(fd, name, 0);
            at += entry->length;
        }
    }
}

// Removes PATH: a file, or a folder with the files in it.
void Remove(const char* path) {
    if (unlink(path) == 0 || (errno != EISDIR && errno != EPERM)) return;
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    EmptyFolder(fd);
    close(fd);
    rmdir(path);
}

void OnInterrupt(int signal) {
    for (Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == kHeld) Remove(slot.path);
    // Ended by the signal itself, as without this handler.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

int Take(const std::string& absolute) {
    if (absolute.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
        std::memcpy(g_slots[i].path, absolute.c_str(), absolute.size() + 1);
        g_slots[i].state.store(kHeld, std::memory_order_release);
        return i;
    }
    return -1;
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return path;
    return std::string(folder) + "/" + path;
}

}  // namespace

void CleanUpOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // No other of the signals breaks into the removal.
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : kSignals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
}

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& path) : m_slot(Take(Absolute(path))) {}

RemoveOnInterrupt::RemoveOnInterrupt(RemoveOnInterrupt&& other) noexcept : m_slot(other.m_slot) { other.m_slot = -1; }

RemoveOnInterrupt& RemoveOnInterrupt::operator=(RemoveOnInterrupt&& other) noexcept {
    if (this != &other) {
        Release();
        m_slot = other.m_slot;
        other.m_slot = -1;
    }
    return *this;
}

void RemoveOnInterrupt::Release() {
    if (m_slot < 0) return;
    g_slots[m_slot].state.store(kFree, std::memory_order_release);
    m_slot = -1;
}

}  // namespace fileio
