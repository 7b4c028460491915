#pragma once
// Work spread over the cores, the one way this code base starts threads: how
// many threads a piece of work may use, and helpers that start them. A thread
// the system refuses to start means fewer threads (the work runs on those
// that did start, or on the calling thread), never the end of the program.
//
// It sits at the bottom of the layers so that every layer above can use it.
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace on_cores {

// The environment variable that sets how many threads one piece of work may
// use: a whole number from 1. A run of several imports side by side sets it
// in each import's process to that import's share of the cores.
inline constexpr char kThreadsVariable[] = "MORVANE_THREADS";

// The cores this process may run on (its CPU affinity), at least 1.
unsigned Cores();

// The threads one piece of work may use: $MORVANE_THREADS when it is a whole
// number from 1, else Cores(). Any other value is said once on standard error
// and Cores() used.
unsigned Threads();

// The threads each of JOBS processes run side by side may use: Threads()
// shared out, at least 1 each.
unsigned ShareOf(unsigned jobs);

// Starts THREAD running WORK. False when the system refuses a thread: THREAD
// stays empty and WORK is not run.
bool Start(std::thread& thread, std::function<void()> work) noexcept;

// Threads that run the same work side by side, joined at Join() or when the
// crew ends.
class Crew {
public:
    // Starts up to WANTED threads, each running WORK(); fewer, maybe none, when
    // the system refuses more. WORK must outlive the crew's threads.
    Crew(unsigned wanted, const std::function<void()>& work);
    ~Crew() { Join(); }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // The threads that started.
    unsigned Size() const { return static_cast<unsigned>(m_threads.size()); }
    // Waits for every thread to end.
    void Join();

private:
    std::vector<std::thread> m_threads;
};

// Calls BODY(i) once for every i in [0, COUNT), on up to THREADS threads with
// the calling thread among them (items are handed out one at a time, so any
// number of threads, one included, does all of them). Only the calling thread
// calls AFTER(finished) after each of its items, FINISHED counting the items
// all threads have finished, so that AFTER may talk to the host. The first
// exception BODY throws stops the handing out of items and is rethrown once
// every thread has stopped.
template <class Body, class After>
void ParallelFor(int count, unsigned threads, Body body, After after) {
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto work = [&](bool calling) {
        try {
            for (int i = next++; i < count; i = next++) {
                body(i);
                const int now = ++finished;
                if (calling) after(now);
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
            next = count;
        }
    };
    const unsigned useful = count > 1 ? static_cast<unsigned>(count) : 1u;
    const unsigned helpers = (threads < useful ? threads : useful) - (threads > 0 ? 1u : 0u);
    {
        const std::function<void()> helper = [&work] { work(false); };
        Crew crew(helpers, helper);
        work(true);
    }
    if (failure) std::rethrow_exception(failure);
}

template <class Body>
void ParallelFor(int count, unsigned threads, Body body) {
    ParallelFor(count, threads, body, [](int) {});
}

// The threads this process runs now, all of them (not only those started
// here); 0 when the system does not tell.
unsigned ProcessThreads();

// For tests: at most ALLOWED more threads start through this copy of the code
// (a static library linked into several programs and modules has one per
// image); a negative number lifts the limit.
void LimitStartsForTests(int allowed);

}  // namespace on_cores
