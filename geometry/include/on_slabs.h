#pragma once
// Slabs of fresh memory that blocks are cut from, front to back, with their
// pages faulted in ahead by another core (on_prefault): once a little of a
// slab is used, a few megabytes at a time ahead of the blocks cut, and near
// its end the front of the next slab, mapped ahead as the spare. The clearing
// of fresh pages thus runs beside the owner's work, and memory is not taken
// long before it is used. Not thread-safe: its owner guards it.
#include <cstddef>
#include <vector>

namespace on_slabs {

inline constexpr std::size_t kSlabBytes = std::size_t{32} << 20;

class Slabs {
public:
    Slabs() = default;
    Slabs(const Slabs&) = delete;
    Slabs& operator=(const Slabs&) = delete;
    ~Slabs() { Release(); }

    // BYTES (at most kSlabBytes) cut from the current slab, or from a new one
    // when it has not that many left (the rest of the old one stays unused).
    // Null when no new slab can be mapped.
    char* Cut(std::size_t bytes);
    // True when OBJECT lies in one of the slabs.
    bool Holds(const void* object) const;
    std::size_t Count() const { return m_slabs.size(); }
    // Gives every slab, the spare too, back to the system.
    void Release() noexcept;

private:
    bool NewSlab();
    void Advance();

    std::vector<char*> m_slabs;
    char* m_next = nullptr;  // the current slab's unused part
    char* m_end = nullptr;
    char* m_populatedTo = nullptr;  // faulted in ahead up to here
    char* m_advanceAt = nullptr;    // where the next step ahead is taken; none once the spare is mapped
    char* m_spare = nullptr;        // the next slab, its front being faulted in
};

}  // namespace on_slabs
