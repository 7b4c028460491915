#pragma once
// Storage for the host's arrays (a grid's vertices, a mesh's faces, a spline's
// control points, the DXF writer's buffer), in three sizes: a block of 2 MB or
// more is a mapping of its own, asked to lie on huge pages before anything
// touches it; a block of more than 4 KB comes from slabs on huge pages, by size
// class, and is used again once freed; smaller ones come from the general heap.
// Filling a million-point array then costs a few dozen page faults instead of
// thousands (on a virtual machine a page fault can cost more than the work
// done on the page).
#include <cstddef>
#include <new>

#include "cad/export.h"

namespace cad {

constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;

// A block of BYTES; throws std::bad_alloc when there is no memory.
CAD_API void* AllocateLargeBlock(std::size_t bytes);
// Frees BLOCK, which AllocateLargeBlock made with the same BYTES.
CAD_API void FreeLargeBlock(void* block, std::size_t bytes) noexcept;
// BLOCK (made with OLDBYTES) resized to NEWBYTES, keeping its first bytes. A
// large block grows by moving its pages, never by copying them.
CAD_API void* ReallocateLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes);

// A standard allocator over those blocks.
template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace cad
