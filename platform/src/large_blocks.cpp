/*
 * Hands out, resizes and frees memory by one of three routes: the block pool for the sizes it
 * serves, operator new for other sizes below kLargeBlockBytes, and a private mapping for the rest.
 * A block does not carry its size, and the route is worked out again from the byte count, so the
 * caller must pass the same count it allocated with.
 */
#include "cad/large_blocks.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "on_block_pool.h"
#include "on_prefault.h"

namespace cad {
namespace {

// Mappings are whole huge pages, so that the system places them on a huge
// page boundary and every part of them can be a huge page.
std::size_t MappedBytes(std::size_t bytes) { return (bytes + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1); }

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    if (on_block_pool::Serves(bytes)) return on_block_pool::Allocate(bytes);
    if (bytes < kLargeBlockBytes) return ::operator new(bytes);
    void* block = mmap(nullptr, MappedBytes(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Only advice to the kernel: the block works with ordinary pages too, so the result is not
    // checked.
    madvise(block, MappedBytes(bytes), MADV_HUGEPAGE);
    on_prefault::Populate(block, MappedBytes(bytes));
    return block;
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (on_block_pool::Serves(bytes))
        on_block_pool::Free(block, bytes);
    else if (bytes < kLargeBlockBytes)
        ::operator delete(block);
    else {
        // Must come before munmap, after which the system may give the same addresses to another
        // mapping.
        on_prefault::Forget(block, MappedBytes(bytes));
        munmap(block, MappedBytes(bytes));
    }
}

void* ReallocateLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
    if (!block) return AllocateLargeBlock(newBytes);
    if (oldBytes >= kLargeBlockBytes && newBytes >= kLargeBlockBytes) {
        if (MappedBytes(oldBytes) == MappedBytes(newBytes)) return block;
        on_prefault::Forget(block, MappedBytes(oldBytes));
        // The kernel moves the pages to the new range, so no bytes are copied.
        void* moved = mremap(block, MappedBytes(oldBytes), MappedBytes(newBytes), MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) throw std::bad_alloc();
        return moved;
    }
    if (on_block_pool::Serves(oldBytes) && on_block_pool::Serves(newBytes) &&
        on_block_pool::BlockBytes(oldBytes) == on_block_pool::BlockBytes(newBytes))
        return block;
    void* fresh = AllocateLargeBlock(newBytes);
    // The smaller size bounds the copy, so that neither block is overrun.
    std::memcpy(fresh, block, oldBytes < newBytes ? oldBytes : newBytes);
    FreeLargeBlock(block, oldBytes);
    return fresh;
}

}  // namespace cad
