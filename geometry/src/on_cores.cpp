/*
 * Decides how many threads to use and starts them, coping with a system that refuses. Threads
 * takes the environment's number or falls back on Cores, and ShareOf divides it among jobs. Crew
 * starts its helpers through Start, which first asks TakeStart, and keeps whatever number it got
 * until Join.
 */
#include "on_cores.h"

#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace on_cores {
namespace {

// Starts that may still happen; negative: no limit.
std::atomic<int> g_allowedStarts{-1};

// Takes one start from the limit; false when none is left.
bool TakeStart() {
    int allowed = g_allowedStarts.load();
    for (;;) {
        if (allowed < 0) return true;
        if (allowed == 0) return false;
        // On failure the exchange reloads allowed, so the loop judges the current value again.
        if (g_allowedStarts.compare_exchange_weak(allowed, allowed - 1)) return true;
    }
}

// VALUE as a whole number from 1, or 0.
unsigned PositiveWhole(const char* value) {
    // strtoul would accept leading blanks and a sign; demanding a digit first shuts out "-1".
    if (value == nullptr || *value < '0' || *value > '9') return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long number = std::strtoul(value, &end, 10);
    if (errno != 0 || *end != '\0' || number == 0 || number > 4096) return 0;
    return static_cast<unsigned>(number);
}

}  // namespace

unsigned Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts just the cores this process may run on, which can be fewer than the
    // machine has.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    // The library may answer 0 when it cannot tell.
    const unsigned online = std::thread::hardware_concurrency();
    return online > 0 ? online : 1u;
}

unsigned Threads() {
    const char* value = std::getenv(kThreadsVariable);
    if (value == nullptr) return Cores();
    if (const unsigned threads = PositiveWhole(value)) return threads;
    static std::atomic<bool> said{false};
    // The exchange lets a single caller print, however many threads arrive together.
    if (!said.exchange(true))
        std::fprintf(stderr, "%s='%s' is not a whole number from 1 to 4096: all %u cores are used\n", kThreadsVariable,
                     value, Cores());
    return Cores();
}

unsigned ShareOf(unsigned jobs) {
    const unsigned threads = Threads();
    if (jobs <= 1) return threads;
    // 8 threads for 3 jobs give 2 each; 2 threads for 8 jobs give 1.
    return threads / jobs > 0 ? threads / jobs : 1u;
}

bool Start(std::thread& thread, std::function<void()> work) noexcept {
    if (!TakeStart()) return false;
    try {
        thread = std::thread(std::move(work));
        return true;
    } catch (const std::system_error&) {
        return false;  // the system has no thread for us (EAGAIN)
    } catch (const std::bad_alloc&) {
        return false;
    }
}

Crew::Crew(unsigned wanted, const std::function<void()>& work) {
    try {
        // Room is reserved first so that push_back cannot throw while holding a running thread,
        // whose destruction unjoined would end the program.
        m_threads.reserve(wanted);
    } catch (const std::bad_alloc&) {
        return;  // no room to keep them: the caller's thread does the work
    }
    for (unsigned t = 0; t < wanted; ++t) {
        std::thread thread;
        // The work is captured by reference, so the caller's function must outlive the threads.
        if (!Start(thread, [&work] { work(); })) break;
        m_threads.push_back(std::move(thread));
    }
}

void Crew::Join() {
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
    m_threads.clear();
}

unsigned ProcessThreads() {
    DIR* tasks = opendir("/proc/self/task");
    // 0 means the count could not be read.
    if (tasks == nullptr) return 0;
    unsigned count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

void LimitStartsForTests(int allowed) { g_allowedStarts = allowed < 0 ? -1 : allowed; }

}  // namespace on_cores
