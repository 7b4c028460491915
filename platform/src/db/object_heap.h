#pragma once
// Storage of the drawing database's objects. A scan can fill a drawing with
// millions of small entities; they are placed side by side in large slabs on
// huge pages, handed out by size with a free list per size, instead of one
// general heap allocation (and its page faults) each. Slabs go back to the
// system once no object lives in them.
//
// Objects are made on the host's thread (the first to make one); any other
// thread, and any size beyond the largest class, gets the general heap. Under
// AddressSanitizer everything goes to the general heap, so that the sanitizer
// still sees every object.
#include <cstddef>

namespace cad::objectheap {

void* Allocate(std::size_t size);
void Free(void* object, std::size_t size) noexcept;

// Objects living in slabs, and the slabs held.
std::size_t LiveObjects();
std::size_t Slabs();

}  // namespace cad::objectheap
