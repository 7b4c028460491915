#include "db/object_heap.h"

#include "on_prefault.h"
#include "on_sanitizer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace cad::objectheap {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 24;  // sizes up to 384 bytes
constexpr std::size_t kSlabBytes = std::size_t{32} << 20;

struct FreeObject {
    FreeObject* next;
};

struct Heap {
    std::thread::id owner;
    bool owned = false;
    std::vector<char*> slabs;
    char* next = nullptr;  // the current slab's unused part
    char* end = nullptr;
    char* advanceAt = nullptr;  // where in the current slab Advance is next due
    bool populated = false;     // the current slab is being faulted in ahead
    char* spare = nullptr;      // the next slab, mapped and being faulted in ahead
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

// Clearing a fresh page costs more than making the objects placed on it, so
// another core faults the pages in ahead: once a slab holds a few pages of
// objects (a small drawing never gets there), the rest of it; once it is
// half full, all of the next slab, mapped ahead as the spare.
void Advance(Heap& h) {
    char* slab = h.end - kSlabBytes;
    if (!h.populated) {
        h.populated = true;
        on_prefault::Populate(h.next, static_cast<std::size_t>(h.end - h.next));
        h.advanceAt = slab + kSlabBytes / 2;
        return;
    }
    h.advanceAt = nullptr;
    if (!h.spare && (h.spare = MapSlab())) on_prefault::Populate(h.spare, kSlabBytes);
}

bool AddSlab(Heap& h) {
    const bool ahead = h.spare != nullptr;
    char* slab = ahead ? std::exchange(h.spare, nullptr) : MapSlab();
    if (!slab) return false;
    h.slabs.push_back(slab);
    h.next = slab;
    h.end = slab + kSlabBytes;
    h.populated = ahead;
    h.advanceAt = slab + (ahead ? kSlabBytes / 2 : kSlabBytes / 16);
    return true;
}

void ReleaseSlabs(Heap& h) {
    if (h.spare) h.slabs.push_back(std::exchange(h.spare, nullptr));
    for (char* slab : h.slabs) {
        on_prefault::Forget(slab, kSlabBytes);
        munmap(slab, kSlabBytes);
    }
    h.slabs.clear();
    h.next = h.end = h.advanceAt = nullptr;
    for (FreeObject*& list : h.free) list = nullptr;
}

}  // namespace

void* Allocate(std::size_t size) {
#if !ON_ADDRESS_SANITIZER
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
            if (h.advanceAt && h.next >= h.advanceAt) Advance(h);
            return object;
        }
    }
#endif
    return ::operator new(size);
}

void Free(void* object, std::size_t size) noexcept {
    if (!object) return;
#if !ON_ADDRESS_SANITIZER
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
