#pragma once
// Middle-sized blocks (more than 64 bytes, less than 2 MB): a spline's
// control points, a polyline's vertex list, also those of the short runs of a
// scan with holes. They come from slabs on huge pages, by size
// class (four classes per power of two), and freed ones wait in a list per
// class for the next block of their class. A drawing of thousands of curves
// then costs a few dozen page faults instead of tens of thousands, and memory
// let go is used again without the system clearing it once more. The host
// platform's arrays come from a pool of their own, built from the same code.
#include <cstddef>

#include "on_sanitizer.h"

namespace on_block_pool {

constexpr std::size_t kSmallest = 64;       // blocks up to this come from the general heap
constexpr std::size_t kLargest = 2u << 20;  // blocks from this on are mappings of their own

// True for a size the pool serves. Under AddressSanitizer it serves none, so
// that the sanitizer sees every block.
#if ON_ADDRESS_SANITIZER
inline bool Serves(std::size_t) { return false; }
#else
inline bool Serves(std::size_t bytes) { return bytes > kSmallest && bytes < kLargest; }
#endif
// The size of the blocks that serve BYTES (Serves(BYTES)).
std::size_t BlockBytes(std::size_t bytes);

// A block of at least BYTES (Serves(BYTES)); throws std::bad_alloc.
void* Allocate(std::size_t bytes);
// Frees BLOCK, made by Allocate with the same BYTES.
void Free(void* block, std::size_t bytes) noexcept;

}  // namespace on_block_pool
