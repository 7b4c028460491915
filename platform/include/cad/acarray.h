#pragma once
// AcArray: the host's growable array of simple values (points, numbers).
//
// Appending grows the storage geometrically, so a list built one value at a
// time costs amortised constant time per value. Large storage is a mapping of
// its own on huge pages (cad/large_blocks.h) that grows in place or by moving
// its pages, never by copying them.
//
// Copies share their storage until one of them changes (or hands out a
// pointer or reference it could change the values through), so that handing
// a million-point array to an entity costs no copy.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "cad/large_blocks.h"

template <class T>
class AcArray {
    static_assert(std::is_trivially_copyable_v<T>, "AcArray holds simple values, moved with memcpy");
    static_assert(alignof(T) <= 16, "over-aligned element type");

public:
    AcArray() = default;
    explicit AcArray(int physicalLength) {
        if (physicalLength > 0) Reallocate(physicalLength);
    }
    AcArray(const AcArray& other) { ShareOrCopy(other); }
    AcArray(AcArray&& other) noexcept : m_block(other.m_block), m_length(other.m_length) {
        other.m_block = nullptr;
        other.m_length = 0;
    }
    ~AcArray() { Release(m_block); }
    AcArray& operator=(const AcArray& other) {
        if (this != &other && m_block != other.m_block) {
            Block* old = m_block;
            m_block = nullptr;
            ShareOrCopy(other);
            Release(old);
        }
        m_length = other.m_length;
        return *this;
    }
    AcArray& operator=(AcArray&& other) noexcept {
        if (this != &other) {
            Release(m_block);
            m_block = other.m_block;
            m_length = other.m_length;
            other.m_block = nullptr;
            other.m_length = 0;
        }
        return *this;
    }

    int length() const { return m_length; }
    int logicalLength() const { return m_length; }
    int physicalLength() const { return m_block ? m_block->capacity : 0; }
    bool isEmpty() const { return m_length == 0; }

    // Appends VALUE and returns its index. VALUE may be an element of this array.
    int append(const T& value) {
        if (!m_block || m_length == m_block->capacity || m_block->refs.load(std::memory_order_relaxed) > 1) {
            const T copy = value;
            Reserve(m_length + 1);
            Data()[m_length] = copy;
        } else {
            Data()[m_length] = value;
        }
        return m_length++;
    }
    AcArray& append(const AcArray& other) {
        if (other.m_length == 0) return *this;
        const AcArray keep(other);  // OTHER may be this array
        Reserve(m_length + keep.m_length);
        std::memcpy(static_cast<void*>(Data() + m_length), keep.Data(), sizeof(T) * keep.m_length);
        m_length += keep.m_length;
        return *this;
    }
    AcArray& removeLast() {
        assert(m_length > 0);
        --m_length;
        return *this;
    }
    AcArray& removeAll() {
        m_length = 0;
        return *this;
    }
    // New elements are value-initialised.
    AcArray& setLogicalLength(int n) {
        if (n < 0) n = 0;
        if (n > m_length) {
            Reserve(n);
            std::fill(Data() + m_length, Data() + n, T());
        }
        m_length = n;
        return *this;
    }
    AcArray& setPhysicalLength(int n) {
        if (n > physicalLength()) Reserve(n);
        return *this;
    }

    T& operator[](int i) {
        assert(i >= 0 && i < m_length);
        return Writable()[i];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && i < m_length);
        return Data()[i];
    }
    T& at(int i) { return (*this)[i]; }
    const T& at(int i) const { return (*this)[i]; }
    T& first() { return (*this)[0]; }
    T& last() { return (*this)[m_length - 1]; }
    const T* asArrayPtr() const { return m_length ? Data() : nullptr; }
    T* asArrayPtr() { return m_length ? Writable() : nullptr; }

    const T* begin() const { return Data(); }
    const T* end() const { return Data() + m_length; }

    friend bool operator==(const AcArray& a, const AcArray& b) {
        return a.m_length == b.m_length && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    // The storage: a header, then the elements.
    struct Block {
        std::atomic<int> refs;
        bool shareable;
        int capacity;
    };
    static constexpr std::size_t kHeader = 16;
    static_assert(sizeof(Block) <= kHeader);

    static std::size_t Bytes(int capacity) { return kHeader + sizeof(T) * static_cast<std::size_t>(capacity); }
    T* Data() const { return m_block ? reinterpret_cast<T*>(reinterpret_cast<char*>(m_block) + kHeader) : nullptr; }

    static void Release(Block* block) {
        if (block && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            const std::size_t bytes = Bytes(block->capacity);
            block->~Block();
            cad::FreeLargeBlock(block, bytes);
        }
    }

    void ShareOrCopy(const AcArray& other) {
        if (!other.m_block) return;
        if (other.m_block->shareable) {
            other.m_block->refs.fetch_add(1, std::memory_order_relaxed);
            m_block = other.m_block;
        } else if (other.m_length > 0) {
            Reallocate(other.m_length);
            std::memcpy(static_cast<void*>(Data()), other.Data(), sizeof(T) * other.m_length);
        }
        m_length = other.m_length;
    }

    // Storage of its own for at least N elements, growing geometrically.
    void Reserve(int n) {
        const int capacity = physicalLength();
        const bool shared = m_block && m_block->refs.load(std::memory_order_relaxed) > 1;
        if (n <= capacity && !shared) return;
        // A shared array keeps its room when it takes storage of its own.
        Reallocate(n <= capacity ? capacity : std::max(n, capacity < 4 ? 4 : 2 * capacity));
    }

    // Storage of its own of exactly CAPACITY elements, keeping the elements.
    void Reallocate(int capacity) {
        Block* block = m_block;
        if (block && block->refs.load(std::memory_order_relaxed) == 1) {
            const std::size_t old = Bytes(block->capacity);
            block = static_cast<Block*>(cad::ReallocateLargeBlock(block, old, Bytes(capacity)));
            block->capacity = capacity;
            m_block = block;
            return;
        }
        auto* fresh = ::new (cad::AllocateLargeBlock(Bytes(capacity))) Block{{1}, true, capacity};
        if (m_length > 0)
            std::memcpy(reinterpret_cast<char*>(fresh) + kHeader, Data(), sizeof(T) * std::min(m_length, capacity));
        Release(m_block);
        m_block = fresh;
    }

    // The elements, for a caller that may change them: the storage is made
    // this array's own and is never shared again.
    T* Writable() {
        if (m_block && m_block->refs.load(std::memory_order_relaxed) > 1) Reallocate(m_block->capacity);
        if (m_block) m_block->shareable = false;
        return Data();
    }

    Block* m_block = nullptr;
    int m_length = 0;
};
