#include "db/object_heap.h"

#include <new>
#include <thread>

#include "on_sanitizer.h"
#include "on_slabs.h"

namespace cad::objectheap {
namespace {

constexpr std::size_t kClasses = 24;  // sizes up to 384 bytes

struct FreeObject {
    FreeObject* next;
};

struct Heap {
    std::thread::id owner;
    bool owned = false;
    on_slabs::Slabs slabs;
    FreeObject* free[kClasses] = {};
    std::size_t live = 0;
};

// Never destroyed: objects of static databases are freed at exit, after the
// destructors of other statics have run.
Heap& TheHeap() {
    static Heap* heap = new Heap;
    return *heap;
}

// The heap's own work; a sanitized build takes every object from the
// system's allocator, which the sanitizer watches.
#if !ON_ADDRESS_SANITIZER
constexpr std::size_t kGrain = 16;

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

bool OnHeapThread(Heap& h) {
    if (!h.owned) {
        h.owner = std::this_thread::get_id();
        h.owned = true;
    }
    return h.owner == std::this_thread::get_id();
}

void ReleaseSlabs(Heap& h) {
    h.slabs.Release();
    for (FreeObject*& list : h.free) list = nullptr;
}
#endif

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
        if (void* object = h.slabs.Cut((c + 1) * kGrain)) {
            ++h.live;
            return object;
        }
    }
#endif
    return ::operator new(size);
}

void Free(void* object, [[maybe_unused]] std::size_t size) noexcept {
    if (!object) return;
#if !ON_ADDRESS_SANITIZER
    Heap& h = TheHeap();
    const std::size_t c = ClassOf(size);
    if (size > 0 && c < kClasses && h.owned && h.slabs.Holds(object)) {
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
std::size_t Slabs() { return TheHeap().slabs.Count(); }

}  // namespace cad::objectheap
