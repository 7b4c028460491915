#include "on_block_pool.h"

#include <sys/mman.h>

#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "on_prefault.h"

namespace on_block_pool {
namespace {

constexpr std::size_t kSlabBytes = std::size_t{32} << 20;
constexpr int kClassesPerOctave = 4;
constexpr int kSmallestOctave = 6;  // kSmallest is 2^6
constexpr int kClasses = (21 - kSmallestOctave) * kClassesPerOctave;  // 64 B to 2 MB

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  char* next = nullptr;  // the current slab's unused part
  char* end = nullptr;
  FreeBlock* free[kClasses] = {};
  std::vector<char*> slabs;
  std::size_t live = 0;  // blocks handed out and not freed
  // The next slab, mapped with its front being faulted in ahead; how far
  // the current slab is faulted in ahead, and where in it the next step of
  // faulting in ahead is taken (none once the spare is mapped).
  char* spare = nullptr;
  char* populatedTo = nullptr;
  char* advanceAt = nullptr;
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
    if (pool->spare) pool->slabs.push_back(pool->spare);
    for (char* slab : pool->slabs) {
      on_prefault::Forget(slab, kSlabBytes);
      munmap(slab, kSlabBytes);
    }
    delete pool;
    pool = nullptr;
    poolGone = true;
  }
} poolRelease;

char* MapSlab() {
  void* slab = mmap(nullptr, kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (slab == MAP_FAILED) return nullptr;
  madvise(slab, kSlabBytes, MADV_HUGEPAGE);
  return static_cast<char*>(slab);
}

// Faulted in ahead of the blocks handed out, at most.
constexpr std::size_t kAhead = std::size_t{8} << 20;
// Used of a fresh slab before anything is faulted in ahead: a small drawing
// never gets there.
constexpr std::size_t kQuiet = std::size_t{2} << 20;

// Clearing a fresh page costs more than most of what is written on it, so
// another core faults the pages in ahead of the blocks handed out, a few
// megabytes at a time (so that memory is not taken long before it is used);
// near the end of a slab, the front of the next one, mapped ahead as the
// spare.
void Advance(Pool& p) {
  if (p.populatedTo < p.end) {
    char* from = p.populatedTo > p.next ? p.populatedTo : p.next;
    const std::size_t left = static_cast<std::size_t>(p.end - from);
    const std::size_t bytes = left < kAhead ? left : kAhead;
    on_prefault::Populate(from, bytes);
    p.populatedTo = from + bytes;
    p.advanceAt = p.populatedTo - kAhead / 2;
    return;
  }
  p.advanceAt = nullptr;
  if (!p.spare && (p.spare = MapSlab())) on_prefault::Populate(p.spare, kAhead);
}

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
  if (static_cast<std::size_t>(p.end - p.next) < classBytes) {
    // The rest of the old slab is left unused: at most one block's worth.
    p.slabs.reserve(p.slabs.size() + 1);
    const bool ahead = p.spare != nullptr;
    char* slab = ahead ? std::exchange(p.spare, nullptr) : MapSlab();
    if (slab == nullptr) throw std::bad_alloc();
    p.slabs.push_back(slab);
    p.next = slab;
    p.end = slab + kSlabBytes;
    p.populatedTo = ahead ? slab + kAhead : slab;
    p.advanceAt = ahead ? slab + kAhead / 2 : slab + kQuiet;
  }
  void* block = p.next;
  p.next += classBytes;
  if (p.advanceAt && p.next >= p.advanceAt) Advance(p);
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
