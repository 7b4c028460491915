#pragma once
// Independent work items spread over the machine's cores.
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Calls BODY(i) once for every i in [0, COUNT): on the calling thread alone
// unless PARALLEL, else on up to all cores (at most 8 threads), the calling
// thread among them. Only the calling thread calls AFTER(finished) after each
// of its items, FINISHED counting the items all threads have finished, so
// that AFTER may talk to the host. The first exception BODY throws stops the
// handing out of items and is rethrown once every thread has stopped.
template <class Body, class After>
void ParallelFor(int count, bool parallel, Body body, After after) {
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
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned helpers = parallel ? std::min(cores, 8u) - 1u : 0u;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(work, false);
        } catch (const std::system_error&) {
            break;  // no more threads: those running do the work
        }
    }
    work(true);
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
}
