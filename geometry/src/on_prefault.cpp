#include "on_prefault.h"

#include <sys/mman.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "on_cores.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace on_prefault {
namespace {

// Faulted in a piece at a time, so that Forget waits for one piece at most.
constexpr std::size_t kPiece = std::size_t{2} << 20;

struct Range {
    char* begin;
    char* end;
    bool Overlaps(const Range& other) const { return begin < other.end && other.begin < end; }
};

struct Filler {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Range> queue;
    Range current{nullptr, nullptr};  // being faulted in
    bool cancelled = false;           // stop faulting in `current`
    bool stopping = false;            // the thread is to end
    bool unsupported = false;
    std::thread thread;  // started by on_cores::Start

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            current = queue.front();
            queue.pop_front();
            cancelled = false;
            for (char* at = current.begin; at < current.end && !cancelled && !stopping && !unsupported;) {
                const std::size_t piece = static_cast<std::size_t>(current.end - at) < kPiece
                                              ? static_cast<std::size_t>(current.end - at)
                                              : kPiece;
                lock.unlock();
                const bool known = madvise(at, piece, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
                lock.lock();
                if (!known) unsupported = true;
                at += piece;
            }
            current = Range{nullptr, nullptr};
            changed.notify_all();
        }
    }
};

// Made with the first request. Plain data, so that it outlives every
// destructor: a mapping freed by a late destructor still asks for it.
Filler* filler = nullptr;
bool fillerGone = false;
std::mutex fillerMutex;

// The thread runs this copy of the code, so it ends with it: at exit, or when
// the module that holds it is unloaded.
struct FillerStop {
    ~FillerStop() {
        Filler* f = nullptr;
        {
            std::lock_guard lock(fillerMutex);
            f = filler;
            filler = nullptr;
            fillerGone = true;
        }
        if (!f) return;
        {
            std::lock_guard lock(f->mutex);
            f->stopping = true;
        }
        f->changed.notify_all();
        if (f->thread.joinable()) f->thread.join();
        delete f;
    }
} fillerStop;

}  // namespace

void Populate(void* block, std::size_t bytes) noexcept {
    if (block == nullptr || bytes == 0) return;
    std::lock_guard outer(fillerMutex);
    if (fillerGone) return;
    if (!filler) {
        std::unique_ptr<Filler> made;
        try {
            made = std::make_unique<Filler>();
        } catch (...) {
            made.reset();
        }
        if (!made || !on_cores::Start(made->thread, [f = made.get()] { f->run(); })) {
            fillerGone = true;  // no thread: pages are faulted in as they are used
            return;
        }
        filler = made.release();
    }
    Filler& f = *filler;
    std::lock_guard lock(f.mutex);
    if (f.unsupported) return;
    try {
        f.queue.push_back({static_cast<char*>(block), static_cast<char*>(block) + bytes});
    } catch (...) {
        return;
    }
    f.changed.notify_all();
}

void HugePages(void* block, std::size_t bytes) noexcept {
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHuge - 1);
    if (block == nullptr || end <= begin) return;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void Forget(void* block, std::size_t bytes) noexcept {
    if (block == nullptr || bytes == 0) return;
    std::lock_guard outer(fillerMutex);
    if (!filler) return;
    Filler& f = *filler;
    std::unique_lock lock(f.mutex);
    const Range gone{static_cast<char*>(block), static_cast<char*>(block) + bytes};
    for (auto it = f.queue.begin(); it != f.queue.end();) it = it->Overlaps(gone) ? f.queue.erase(it) : it + 1;
    if (f.current.Overlaps(gone)) {
        f.cancelled = true;  // the thread stops after the piece it is on
        f.changed.wait(lock, [&f, &gone] { return !f.current.Overlaps(gone); });
    }
}

}  // namespace on_prefault
