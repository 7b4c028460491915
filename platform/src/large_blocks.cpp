#include "cad/large_blocks.h"

#include <sys/mman.h>

namespace cad {
namespace {

// Mappings are whole huge pages, so that the system places them on a huge
// page boundary and every part of them can be a huge page.
std::size_t MappedBytes(std::size_t bytes) { return (bytes + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1); }

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    if (bytes < kLargeBlockBytes) return ::operator new(bytes);
    void* block = mmap(nullptr, MappedBytes(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    madvise(block, MappedBytes(bytes), MADV_HUGEPAGE);
    return block;
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes < kLargeBlockBytes)
        ::operator delete(block);
    else
        munmap(block, MappedBytes(bytes));
}

}  // namespace cad
