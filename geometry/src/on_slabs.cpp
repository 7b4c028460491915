/*
 * Cuts blocks one after another from large anonymous mappings and requests their pages before they
 * are reached. Cut calls NewSlab when the current slab is too short, and Advance once m_next
 * reaches m_advanceAt. Blocks are not returned singly; Release unmaps all slabs together, which
 * invalidates every block.
 */
#include "on_slabs.h"

#include <sys/mman.h>

#include <new>
#include <utility>

#include "on_prefault.h"

namespace on_slabs {
namespace {

// Faulted in ahead of the blocks cut, at most.
constexpr std::size_t kAhead = std::size_t{8} << 20;
// Used of a fresh slab before anything is faulted in ahead: a small drawing
// never gets there.
constexpr std::size_t kQuiet = std::size_t{2} << 20;

char* MapSlab() {
    void* slab = mmap(nullptr, kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (slab == MAP_FAILED) return nullptr;
    madvise(slab, kSlabBytes, MADV_HUGEPAGE);
    return static_cast<char*>(slab);
}

}  // namespace

char* Slabs::Cut(std::size_t bytes) {
    if (bytes > kSlabBytes) return nullptr;
    // The rest of the old slab stays unused when a new one is started.
    if (static_cast<std::size_t>(m_end - m_next) < bytes && !NewSlab()) return nullptr;
    char* block = m_next;
    m_next += bytes;
    if (m_advanceAt && m_next >= m_advanceAt) Advance();
    return block;
}

bool Slabs::Holds(const void* object) const {
    const auto* p = static_cast<const char*>(object);
    for (const char* slab : m_slabs)
        if (p >= slab && p < slab + kSlabBytes) return true;
    return false;
}

bool Slabs::NewSlab() {
    try {
        // Room is made before mapping, so push_back cannot throw and lose the new slab.
        m_slabs.reserve(m_slabs.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const bool ahead = m_spare != nullptr;
    char* slab = ahead ? std::exchange(m_spare, nullptr) : MapSlab();
    if (!slab) return false;
    m_slabs.push_back(slab);
    m_next = slab;
    m_end = slab + kSlabBytes;
    m_populatedTo = ahead ? slab + kAhead : slab;
    m_advanceAt = ahead ? slab + kAhead / 2 : slab + kQuiet;
    return true;
}

void Slabs::Advance() {
    if (m_populatedTo < m_end) {
        char* from = m_populatedTo > m_next ? m_populatedTo : m_next;
        const std::size_t left = static_cast<std::size_t>(m_end - from);
        const std::size_t bytes = left < kAhead ? left : kAhead;
        on_prefault::Populate(from, bytes);
        m_populatedTo = from + bytes;
        // Triggers again with 4 MiB still ahead: a request from 2 MiB reaches 10 MiB, and the next
        // comes at 6 MiB.
        m_advanceAt = m_populatedTo - kAhead / 2;
        return;
    }
    // The slab is fully requested, so this turns the trigger off until NewSlab sets it again, and
    // prepares a spare.
    m_advanceAt = nullptr;
    if (!m_spare && (m_spare = MapSlab())) on_prefault::Populate(m_spare, kAhead);
}

void Slabs::Release() noexcept {
    if (m_spare) {
        // Must precede munmap, or the filling thread could still be working on these addresses.
        on_prefault::Forget(m_spare, kSlabBytes);
        munmap(std::exchange(m_spare, nullptr), kSlabBytes);
    }
    for (char* slab : m_slabs) {
        on_prefault::Forget(slab, kSlabBytes);
        munmap(slab, kSlabBytes);
    }
    m_slabs.clear();
    m_next = m_end = m_populatedTo = m_advanceAt = nullptr;
}

}  // namespace on_slabs
