#include "object_heap.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define CAD_OBJECT_HEAP_GENERAL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CAD_OBJECT_HEAP_GENERAL 1
#endif
#endif

namespace cad::objectheap {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 24;  // sizes up to 384 bytes
constexpr std::size_t kSlabBytes = std::size_t{32} << 20;

struct FreeObject {
    FreeObject* next;
};

// Where the system supports it, the pages of a spare slab are faulted in on
// another core while this one fills the current slab: a fresh page costs more
// to clear than the objects placed on it cost to make.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

struct Heap {
    std::thread::id owner;
    bool owned = false;
    std::vector<char*> slabs;
    char* next = nullptr;  // the current slab's unused part
    char* end = nullptr;
    char* prepareAt = nullptr;  // from here on in the current slab, the next one is prepared
    char* spare = nullptr;      // the next slab, mapped ahead
    std::thread filler;         // faulting in the spare's pages
    FreeObject* free[kClasses] = {};
    std::size_t live = 0;
};

// Never destroyed: objects of static databases are freed at exit, after the
// destructors of other statics have run.
Heap& TheHeap() {
    static Heap* heap = new Heap;
    return *heap;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

bool OnHeapThread(Heap& h) {
    if (!h.owned) {
        h.owner = std::this_thread::get_id();
        h.owned = true;
    }
    return h.owner == std::this_thread::get_id();
}

bool InSlab(const Heap& h, const void* object) {
    const auto* p = static_cast<const char*>(object);
    for (char* slab : h.slabs)
        if (p >= slab && p < slab + kSlabBytes) return true;
    return false;
}

char* MapSlab() {
    void* slab = mmap(nullptr, kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (slab == MAP_FAILED) return nullptr;
    madvise(slab, kSlabBytes, MADV_HUGEPAGE);
    return static_cast<char*>(slab);
}

// Maps the next slab and starts faulting its pages in on another thread. The
// filler touches nothing but the kernel's page tables, and the spare is
// handed out only after it has finished.
void PrepareSpare(Heap& h) {
    h.prepareAt = nullptr;
    if (h.spare) return;
    h.spare = MapSlab();
    if (!h.spare) return;
    try {
        h.filler = std::thread([slab = h.spare] { madvise(slab, kSlabBytes, MADV_POPULATE_WRITE); });
    } catch (const std::system_error&) {
        // No thread: the spare's pages are faulted in as it is filled.
    }
}

char* TakeSpare(Heap& h) {
    if (h.filler.joinable()) h.filler.join();
    char* slab = h.spare;
    h.spare = nullptr;
    return slab;
}

bool AddSlab(Heap& h) {
    char* slab = h.spare ? TakeSpare(h) : MapSlab();
    if (!slab) return false;
    h.slabs.push_back(slab);
    h.next = slab;
    h.end = slab + kSlabBytes;
    h.prepareAt = slab + kSlabBytes / 2;
    return true;
}

void ReleaseSlabs(Heap& h) {
    for (char* slab : h.slabs) munmap(slab, kSlabBytes);
    if (char* spare = TakeSpare(h)) munmap(spare, kSlabBytes);
    h.slabs.clear();
    h.next = h.end = h.prepareAt = nullptr;
    for (FreeObject*& list : h.free) list = nullptr;
}

}  // namespace

void* Allocate(std::size_t size) {
#ifndef CAD_OBJECT_HEAP_GENERAL
    Heap& h = TheHeap();
    const std::size_t c = ClassOf(size);
    if (size > 0 && c < kClasses && OnHeapThread(h)) {
        if (FreeObject* object = h.free[c]) {
            h.free[c] = object->next;
            ++h.live;
            return object;
        }
        const std::size_t bytes = (c + 1) * kGrain;
        if (static_cast<std::size_t>(h.end - h.next) >= bytes || AddSlab(h)) {
            void* object = h.next;
            h.next += bytes;
            ++h.live;
            if (h.prepareAt && h.next >= h.prepareAt) PrepareSpare(h);
            return object;
        }
    }
#endif
    return ::operator new(size);
}

void Free(void* object, std::size_t size) noexcept {
    if (!object) return;
#ifndef CAD_OBJECT_HEAP_GENERAL
    Heap& h = TheHeap();
    const std::size_t c = ClassOf(size);
    if (size > 0 && c < kClasses && h.owned && InSlab(h, object)) {
        auto* node = static_cast<FreeObject*>(object);
        node->next = h.free[c];
        h.free[c] = node;
        if (--h.live == 0) ReleaseSlabs(h);
        return;
    }
#endif
    ::operator delete(object);
}

std::size_t LiveObjects() { return TheHeap().live; }
std::size_t Slabs() { return TheHeap().slabs.size(); }

}  // namespace cad::objectheap
