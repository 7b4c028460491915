#include "on_block_pool.h"

#include <sys/mman.h>

#include <mutex>
#include <new>
#include <vector>

namespace on_block_pool {
namespace {

constexpr std::size_t kSlabBytes = std::size_t{32} << 20;
constexpr int kClassesPerOctave = 4;
constexpr int kClasses = 9 * kClassesPerOctave;  // 4 KB to 2 MB

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex mutex;
  char* next = nullptr;  // the current slab's unused part
  char* end = nullptr;
  FreeBlock* free[kClasses] = {};
};

// Never destroyed: blocks may be freed by the destructors of other statics.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

// The class of BYTES and the size of its blocks.
int ClassOf(std::size_t bytes, std::size_t& classBytes) {
  const int octave = 63 - __builtin_clzll(bytes - 1);  // 2^octave < bytes <= 2^(octave + 1)
  const std::size_t base = std::size_t{1} << octave;
  const std::size_t step = base / kClassesPerOctave;
  const std::size_t k = (bytes - 1 - base) / step;
  classBytes = base + (k + 1) * step;
  return (octave - 12) * kClassesPerOctave + static_cast<int>(k);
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
  Pool& p = ThePool();
  std::lock_guard lock(p.mutex);
  if (FreeBlock* block = p.free[c]) {
    p.free[c] = block->next;
    return block;
  }
  if (static_cast<std::size_t>(p.end - p.next) < classBytes) {
    // The rest of the old slab is left unused: at most one block's worth.
    void* slab = mmap(nullptr, kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (slab == MAP_FAILED) throw std::bad_alloc();
    madvise(slab, kSlabBytes, MADV_HUGEPAGE);
    p.next = static_cast<char*>(slab);
    p.end = p.next + kSlabBytes;
  }
  void* block = p.next;
  p.next += classBytes;
  return block;
}

void Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  std::size_t classBytes = 0;
  const int c = ClassOf(bytes, classBytes);
  Pool& p = ThePool();
  std::lock_guard lock(p.mutex);
  auto* node = static_cast<FreeBlock*>(block);
  node->next = p.free[c];
  p.free[c] = node;
}

}  // namespace on_block_pool
