#pragma once
// Fresh memory costs more to touch the first time (the system clears each
// page) than most of the work done on it. Large mappings are therefore
// faulted in ahead by one background thread, on another core, while their
// owner starts filling them from the front: the two share the clearing.
// Faulting in changes no byte, so it may run while the owner writes.
#include <cstddef>

namespace on_prefault {

// Queues [BLOCK, BLOCK + BYTES), part of a private anonymous mapping, to be
// faulted in. Does nothing where the system cannot do it.
void Populate(void* block, std::size_t bytes) noexcept;

// Asks the system to back the whole huge pages (2 MB) inside [BLOCK, BLOCK +
// BYTES) by huge pages when they are first touched: one fault and one clearing
// per 2 MB instead of one per 4 KB page. For a large block of a container just
// reserved (a std::vector's, the C library's own mapping), before it is
// filled. Does nothing where the system cannot do it.
void HugePages(void* block, std::size_t bytes) noexcept;

// Takes back what Populate was given of [BLOCK, BLOCK + BYTES): afterwards
// the thread does not touch it, so it may be unmapped or moved.
void Forget(void* block, std::size_t bytes) noexcept;

}  // namespace on_prefault
