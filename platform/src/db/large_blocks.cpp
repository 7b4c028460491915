// The host's large blocks are the geometry library's array storage: the same
// three sizes, from this library's own pool and mappings.
#include "cad/large_blocks.h"

#include "on_array.h"

namespace cad {

static_assert(kLargeBlockBytes == on_array_detail::kLargeBlockBytes);

void* AllocateLargeBlock(std::size_t bytes) { return on_array_detail::AllocateBlock(bytes); }

void FreeLargeBlock(void* block, std::size_t bytes) noexcept { on_array_detail::FreeBlock(block, bytes); }

void* ReallocateLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
    return on_array_detail::ReallocateBlock(block, oldBytes, newBytes);
}

}  // namespace cad
