#include "on_block_pool.h"

#include <mutex>
#include <new>

#include "on_slabs.h"

namespace on_block_pool {
namespace {

constexpr int kClassesPerOctave = 4;
constexpr int kSmallestOctave = 6;                                    // kSmallest is 2^6
constexpr int kClasses = (21 - kSmallestOctave) * kClassesPerOctave;  // 64 B to 2 MB

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    on_slabs::Slabs slabs;
    FreeBlock* free[kClasses] = {};
    std::size_t live = 0;  // blocks handed out and not freed
};

// Made on first use and kept while any block lives: blocks may be freed by
// the destructors of other statics.
Pool* pool = nullptr;
std::mutex poolMutex;
// Set once the pool has been let go; from then on blocks come from the
// general heap. Plain data, so that it outlives every destructor.
bool poolGone = false;

Pool& ThePool() {
    if (!pool) pool = new Pool;
    return *pool;
}

// When this copy of the code goes (at exit, or when the module that holds it
// is unloaded) and no block lives, the slabs go back to the system with the
// pool, so that unloading a module leaves none of them behind.
struct PoolRelease {
    ~PoolRelease() {
        std::lock_guard lock(poolMutex);
        if (!pool || pool->live > 0) return;
        delete pool;
        pool = nullptr;
        poolGone = true;
    }
} poolRelease;

// The class of BYTES and the size of its blocks.
int ClassOf(std::size_t bytes, std::size_t& classBytes) {
    const int octave = 63 - __builtin_clzll(bytes - 1);  // 2^octave < bytes <= 2^(octave + 1)
    const std::size_t base = std::size_t{1} << octave;
    const std::size_t step = base / kClassesPerOctave;
    const std::size_t k = (bytes - 1 - base) / step;
    classBytes = base + (k + 1) * step;
    return (octave - kSmallestOctave) * kClassesPerOctave + static_cast<int>(k);
}

}  // namespace

std::size_t BlockBytes(std::size_t bytes) {
    std::size_t classBytes = 0;
    ClassOf(bytes, classBytes);
    return classBytes;
}

void* Allocate(std::size_t bytes) {
    std::size_t classBytes = 0;
    const int c = ClassOf(bytes, classBytes);
    std::lock_guard lock(poolMutex);
    if (poolGone) return ::operator new(classBytes);
    Pool& p = ThePool();
    if (FreeBlock* block = p.free[c]) {
        p.free[c] = block->next;
        ++p.live;
        return block;
    }
    // A new slab leaves the rest of the old one unused: at most one block's worth.
    void* block = p.slabs.Cut(classBytes);
    if (block == nullptr) throw std::bad_alloc();
    ++p.live;
    return block;
}

void Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    std::size_t classBytes = 0;
    const int c = ClassOf(bytes, classBytes);
    std::lock_guard lock(poolMutex);
    if (poolGone) return ::operator delete(block);
    Pool& p = ThePool();
    auto* node = static_cast<FreeBlock*>(block);
    node->next = p.free[c];
    p.free[c] = node;
    --p.live;
}

}  // namespace on_block_pool
