// Array storage: the general heap for small arrays, mappings of their own on
// huge pages for large ones.
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "on_array.h"
#include "on_block_pool.h"
#include "on_prefault.h"
#include "on_sanitizer.h"

namespace on_array_detail {
namespace {

// Mappings are whole huge pages, so that the system places them on a huge
// page boundary and every part of them can be a huge page.
std::size_t MappedBytes(std::size_t bytes) { return (bytes + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1); }

// Under AddressSanitizer no block is: the sanitizer sees heap blocks only.
bool IsLarge(std::size_t bytes) { return !ON_ADDRESS_SANITIZER && bytes >= kLargeBlockBytes; }

}  // namespace

void* AllocateBlock(std::size_t bytes) {
    if (on_block_pool::Serves(bytes)) return on_block_pool::Allocate(bytes);
    if (!IsLarge(bytes)) {
        void* block = std::malloc(bytes > 0 ? bytes : 1);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    void* block = mmap(nullptr, MappedBytes(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Before anything touches it, so that every part can be a huge page.
    madvise(block, MappedBytes(bytes), MADV_HUGEPAGE);
    on_prefault::Populate(block, MappedBytes(bytes));
    return block;
}

void* ReallocateBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
    if (block == nullptr) return AllocateBlock(newBytes);
    const bool pooled = on_block_pool::Serves(oldBytes), toPool = on_block_pool::Serves(newBytes);
    if (pooled && toPool && on_block_pool::BlockBytes(oldBytes) == on_block_pool::BlockBytes(newBytes)) return block;
    if (!IsLarge(oldBytes) && !IsLarge(newBytes) && !pooled && !toPool) {
        void* grown = std::realloc(block, newBytes > 0 ? newBytes : 1);
        if (grown == nullptr) throw std::bad_alloc();
        return grown;
    }
    if (IsLarge(oldBytes) && IsLarge(newBytes)) {
        if (MappedBytes(oldBytes) == MappedBytes(newBytes)) return block;
        // The pages move with the mapping: nothing is copied.
        on_prefault::Forget(block, MappedBytes(oldBytes));
        void* moved = mremap(block, MappedBytes(oldBytes), MappedBytes(newBytes), MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) throw std::bad_alloc();
        return moved;
    }
    void* fresh = AllocateBlock(newBytes);
    std::memcpy(fresh, block, oldBytes < newBytes ? oldBytes : newBytes);
    FreeBlock(block, oldBytes);
    return fresh;
}

void FreeBlock(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (on_block_pool::Serves(bytes))
        on_block_pool::Free(block, bytes);
    else if (IsLarge(bytes)) {
        on_prefault::Forget(block, MappedBytes(bytes));
        munmap(block, MappedBytes(bytes));
    } else
        std::free(block);
}

}  // namespace on_array_detail
