// Dynamic arrays with the openNURBS interface: ON_SimpleArray for trivially
// copyable elements (moved around with memcpy) and ON_ClassArray for any
// element type (moved with its constructors). Both grow geometrically, so
// Append is amortised O(1), and both accept an element of the array itself
// as the argument of Append and Insert.
//
// Only the elements [0, Count()) exist; the rest of the capacity is raw
// storage. Index operators check their range with assert only.
#pragma once

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "on_defines.h"

namespace on_array_detail {

// Capacity to grow to so that `needed` elements fit: at least double the
// current capacity (at least 4), clamped to the largest int.
inline int GrownCapacity(int capacity, std::size_t needed) {
    std::size_t grown = capacity < 4 ? 4 : static_cast<std::size_t>(capacity) * 2;
    if (grown < needed) grown = needed;
    if (grown > static_cast<std::size_t>(INT_MAX)) grown = INT_MAX;
    if (grown < needed) throw std::bad_alloc();
    return static_cast<int>(grown);
}

// Array storage. A block of this many bytes or more is a mapping of its own,
// asked to lie on huge pages before anything touches it: filling a grid of a
// million points then costs a few dozen page faults instead of thousands.
// Smaller blocks come from the general heap. Each block is freed and resized
// with the size it was made with.
constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;
void* AllocateBlock(std::size_t bytes);
// Keeps the first min(oldBytes, newBytes) bytes; BLOCK may be null.
void* ReallocateBlock(void* block, std::size_t oldBytes, std::size_t newBytes);
void FreeBlock(void* block, std::size_t bytes) noexcept;

// The storage of both array kinds and the access to their elements.
template <class T>
class ArrayBase {
public:
    int Count() const { return m_count; }
    unsigned int UnsignedCount() const { return static_cast<unsigned int>(m_count); }
    int Capacity() const { return m_capacity; }

    T& operator[](int i) {
        assert(i >= 0 && i < m_count);
        return m_a[i];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && i < m_count);
        return m_a[i];
    }
    T& operator[](unsigned int i) {
        assert(i < UnsignedCount());
        return m_a[i];
    }
    const T& operator[](unsigned int i) const {
        assert(i < UnsignedCount());
        return m_a[i];
    }
    T& operator[](ON__INT64 i) {
        assert(i >= 0 && i < m_count);
        return m_a[i];
    }
    const T& operator[](ON__INT64 i) const {
        assert(i >= 0 && i < m_count);
        return m_a[i];
    }
    T& operator[](ON__UINT64 i) {
        assert(i < UnsignedCount());
        return m_a[i];
    }
    const T& operator[](ON__UINT64 i) const {
        assert(i < UnsignedCount());
        return m_a[i];
    }

    // Pointer to element i, or nullptr when i is out of range.
    T* At(int i) { return (i >= 0 && i < m_count) ? m_a + i : nullptr; }
    const T* At(int i) const { return (i >= 0 && i < m_count) ? m_a + i : nullptr; }

    // The storage (nullptr while nothing was ever reserved); valid until the
    // array is next resized.
    T* Array() { return m_a; }
    const T* Array() const { return m_a; }
    // First and last element, or nullptr when the array is empty.
    T* First() { return m_count > 0 ? m_a : nullptr; }
    const T* First() const { return m_count > 0 ? m_a : nullptr; }
    T* Last() { return m_count > 0 ? m_a + (m_count - 1) : nullptr; }
    const T* Last() const { return m_count > 0 ? m_a + (m_count - 1) : nullptr; }

protected:
    ArrayBase() noexcept = default;
    ~ArrayBase() = default;

    T* m_a = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

}  // namespace on_array_detail

template <class T>
class ON_SimpleArray : public on_array_detail::ArrayBase<T> {
    static_assert(std::is_trivially_copyable_v<T>, "ON_SimpleArray needs a trivially copyable type; use ON_ClassArray");
    static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned element type");

protected:
    using Base = on_array_detail::ArrayBase<T>;
    using Base::m_a;
    using Base::m_capacity;
    using Base::m_count;

public:
    using Base::Count;
    using Base::UnsignedCount;
    ON_SimpleArray() noexcept = default;
    // An empty array with room for `capacity` elements.
    explicit ON_SimpleArray(std::size_t capacity) { SetCapacity(capacity); }
    ON_SimpleArray(const ON_SimpleArray& src) { *this = src; }
    ON_SimpleArray(ON_SimpleArray&& src) noexcept {
        m_a = src.m_a;
        m_count = src.m_count;
        m_capacity = src.m_capacity;
        src.m_a = nullptr;
        src.m_count = 0;
        src.m_capacity = 0;
    }
    virtual ~ON_SimpleArray() { on_array_detail::FreeBlock(m_a, Bytes(m_capacity)); }

    ON_SimpleArray& operator=(const ON_SimpleArray& src) {
        if (this != &src) {
            if (src.m_count > m_capacity) {
                // Fresh storage of exactly the size needed; the old contents are dropped.
                T* a = Allocate(src.m_count);
                on_array_detail::FreeBlock(m_a, Bytes(m_capacity));
                m_a = a;
                m_capacity = src.m_count;
            }
            if (src.m_count > 0) std::memcpy(static_cast<void*>(m_a), src.m_a, sizeof(T) * src.m_count);
            m_count = src.m_count;
        }
        return *this;
    }
    ON_SimpleArray& operator=(ON_SimpleArray&& src) noexcept {
        if (this != &src) {
            on_array_detail::FreeBlock(m_a, Bytes(m_capacity));
            m_a = src.m_a;
            m_count = src.m_count;
            m_capacity = src.m_capacity;
            src.m_a = nullptr;
            src.m_count = 0;
            src.m_capacity = 0;
        }
        return *this;
    }

    // Appends a copy of x; x may be an element of this array.
    void Append(const T& x) {
        if (m_count == m_capacity) {
            alignas(T) unsigned char copy[sizeof(T)];
            std::memcpy(copy, &x, sizeof(T));
            Grow(static_cast<std::size_t>(m_count) + 1);
            std::memcpy(static_cast<void*>(m_a + m_count), copy, sizeof(T));
        } else {
            std::memcpy(static_cast<void*>(m_a + m_count), &x, sizeof(T));
        }
        ++m_count;
    }
    // Appends `count` elements copied from p (which may point into this array).
    void Append(int count, const T* p) {
        if (count <= 0 || p == nullptr) return;
        const std::size_t needed = static_cast<std::size_t>(m_count) + count;
        if (needed > static_cast<std::size_t>(m_capacity)) {
            if (p >= m_a && p < m_a + m_count) {
                ON_SimpleArray copy;
                copy.Append(count, p);
                Append(copy.m_count, copy.m_a);
                return;
            }
            Grow(needed);
        }
        std::memmove(static_cast<void*>(m_a + m_count), p, sizeof(T) * count);
        m_count += count;
    }
    // Appends a value-initialised element and returns it.
    T& AppendNew() {
        if (m_count == m_capacity) Grow(static_cast<std::size_t>(m_count) + 1);
        T* e = ::new (static_cast<void*>(m_a + m_count)) T();
        ++m_count;
        return *e;
    }
    // Inserts a copy of x before element i (0 <= i <= Count()).
    void Insert(int i, const T& x) {
        if (i < 0 || i > m_count) return;
        alignas(T) unsigned char copy[sizeof(T)];
        std::memcpy(copy, &x, sizeof(T));
        if (m_count == m_capacity) Grow(static_cast<std::size_t>(m_count) + 1);
        std::memmove(static_cast<void*>(m_a + i + 1), m_a + i, sizeof(T) * (m_count - i));
        std::memcpy(static_cast<void*>(m_a + i), copy, sizeof(T));
        ++m_count;
    }
    // Removes the last element; nothing happens when the array is empty.
    void Remove() {
        if (m_count > 0) --m_count;
    }
    // Removes element i, moving the later ones down; out-of-range i is ignored.
    void Remove(int i) {
        if (i < 0 || i >= m_count) return;
        std::memmove(static_cast<void*>(m_a + i), m_a + i + 1, sizeof(T) * (m_count - i - 1));
        --m_count;
    }
    // Sets the count to zero and keeps the storage.
    void Empty() { m_count = 0; }
    // Frees the storage.
    void Destroy() {
        on_array_detail::FreeBlock(m_a, Bytes(m_capacity));
        m_a = nullptr;
        m_count = 0;
        m_capacity = 0;
    }
    // Sets every element's bytes to zero.
    void Zero() {
        if (m_count > 0) std::memset(static_cast<void*>(m_a), 0, sizeof(T) * m_count);
    }
    void Reverse() { std::reverse(m_a, m_a + m_count); }

    // Makes room for at least `capacity` elements; never shrinks.
    void Reserve(std::size_t capacity) {
        if (capacity > static_cast<std::size_t>(m_capacity)) SetCapacity(capacity);
    }
    // Sets the capacity to exactly `capacity` elements (at most INT_MAX),
    // dropping elements beyond it; 0 frees the storage.
    void SetCapacity(std::size_t capacity) {
        if (capacity > static_cast<std::size_t>(INT_MAX)) throw std::bad_alloc();
        if (capacity == 0) {
            Destroy();
            return;
        }
        if (static_cast<int>(capacity) == m_capacity) return;
        void* a = on_array_detail::ReallocateBlock(m_a, Bytes(m_capacity), sizeof(T) * capacity);
        m_a = static_cast<T*>(a);
        m_capacity = static_cast<int>(capacity);
        if (m_count > m_capacity) m_count = m_capacity;
    }
    // Sets the count, reserving as needed; new elements are value-initialised.
    // A negative count is ignored.
    void SetCount(int count) {
        if (count < 0) return;
        if (count > m_capacity) Reserve(static_cast<std::size_t>(count));
        for (int i = m_count; i < count; ++i) ::new (static_cast<void*>(m_a + i)) T();
        m_count = count;
    }
    // Drops unused capacity.
    void Shrink() { SetCapacity(static_cast<std::size_t>(m_count)); }

protected:
    static std::size_t Bytes(int capacity) { return sizeof(T) * static_cast<std::size_t>(capacity); }
    static T* Allocate(int capacity) { return static_cast<T*>(on_array_detail::AllocateBlock(Bytes(capacity))); }
    void Grow(std::size_t needed) { SetCapacity(on_array_detail::GrownCapacity(m_capacity, needed)); }
};

template <class T>
class ON_ClassArray : public on_array_detail::ArrayBase<T> {
protected:
    using Base = on_array_detail::ArrayBase<T>;
    using Base::m_a;
    using Base::m_capacity;
    using Base::m_count;

public:
    using Base::Count;
    using Base::UnsignedCount;
    ON_ClassArray() noexcept = default;
    explicit ON_ClassArray(std::size_t capacity) { SetCapacity(capacity); }
    ON_ClassArray(const ON_ClassArray& src) {
        if (src.m_count > 0) {
            Reserve(static_cast<std::size_t>(src.m_count));
            for (int i = 0; i < src.m_count; ++i) {
                ::new (static_cast<void*>(m_a + i)) T(src.m_a[i]);
                ++m_count;
            }
        }
    }
    ON_ClassArray(ON_ClassArray&& src) noexcept {
        m_a = src.m_a;
        m_count = src.m_count;
        m_capacity = src.m_capacity;
        src.m_a = nullptr;
        src.m_count = 0;
        src.m_capacity = 0;
    }
    virtual ~ON_ClassArray() { Destroy(); }

    ON_ClassArray& operator=(const ON_ClassArray& src) {
        if (this != &src) {
            ON_ClassArray copy(src);
            Swap(copy);
        }
        return *this;
    }
    ON_ClassArray& operator=(ON_ClassArray&& src) noexcept {
        if (this != &src) {
            Destroy();
            Swap(src);
        }
        return *this;
    }

    // Appends a copy of x; x may be an element of this array.
    void Append(const T& x) { Emplace(x); }
    void Append(T&& x) { Emplace(std::move(x)); }
    // Appends a default-constructed element and returns it.
    T& AppendNew() { return Emplace(); }
    // Inserts a copy of x before element i (0 <= i <= Count()).
    void Insert(int i, const T& x) {
        if (i < 0 || i > m_count) return;
        Emplace(x);
        std::rotate(m_a + i, m_a + (m_count - 1), m_a + m_count);
    }
    // Removes the last element; nothing happens when the array is empty.
    void Remove() {
        if (m_count > 0) {
            --m_count;
            m_a[m_count].~T();
        }
    }
    // Removes element i, moving the later ones down; out-of-range i is ignored.
    void Remove(int i) {
        if (i < 0 || i >= m_count) return;
        std::move(m_a + i + 1, m_a + m_count, m_a + i);
        Remove();
    }
    // Destroys every element and keeps the storage.
    void Empty() {
        while (m_count > 0) Remove();
    }
    // Destroys every element and frees the storage.
    void Destroy() {
        Empty();
        on_array_detail::FreeBlock(m_a, Bytes(m_capacity));
        m_a = nullptr;
        m_capacity = 0;
    }
    void Reverse() { std::reverse(m_a, m_a + m_count); }

    // Makes room for at least `capacity` elements; never shrinks.
    void Reserve(std::size_t capacity) {
        if (capacity > static_cast<std::size_t>(m_capacity)) SetCapacity(capacity);
    }
    // Sets the capacity to exactly `capacity` elements (at most INT_MAX),
    // destroying elements beyond it; 0 frees the storage.
    void SetCapacity(std::size_t capacity) {
        if (capacity > static_cast<std::size_t>(INT_MAX)) throw std::bad_alloc();
        if (capacity == 0) {
            Destroy();
            return;
        }
        if (static_cast<int>(capacity) == m_capacity) return;
        while (static_cast<std::size_t>(m_count) > capacity) Remove();
        Relocate(static_cast<int>(capacity), nullptr);
    }
    // Sets the count: new elements are default-constructed, surplus ones
    // destroyed. A negative count is ignored.
    void SetCount(int count) {
        if (count < 0) return;
        if (count > m_capacity) Reserve(static_cast<std::size_t>(count));
        while (m_count > count) Remove();
        while (m_count < count) {
            ::new (static_cast<void*>(m_a + m_count)) T();
            ++m_count;
        }
    }
    void Shrink() { SetCapacity(static_cast<std::size_t>(m_count)); }

private:
    static std::size_t Bytes(int capacity) { return sizeof(T) * static_cast<std::size_t>(capacity); }

    void Swap(ON_ClassArray& other) noexcept {
        std::swap(m_a, other.m_a);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
    }

    // Constructs a new last element from args. When the storage is full, the
    // element is constructed in the new storage before the old elements move,
    // so args may refer to an element of this array.
    template <class... Args>
    T& Emplace(Args&&... args) {
        if (m_count < m_capacity) {
            T* e = ::new (static_cast<void*>(m_a + m_count)) T(std::forward<Args>(args)...);
            ++m_count;
            return *e;
        }
        const int capacity = on_array_detail::GrownCapacity(m_capacity, static_cast<std::size_t>(m_count) + 1);
        T* a = static_cast<T*>(on_array_detail::AllocateBlock(Bytes(capacity)));
        try {
            ::new (static_cast<void*>(a + m_count)) T(std::forward<Args>(args)...);
        } catch (...) {
            on_array_detail::FreeBlock(a, Bytes(capacity));
            throw;
        }
        Relocate(capacity, a);
        ++m_count;
        return m_a[m_count - 1];
    }

    // Moves the elements into storage of `capacity` elements (`fresh`, or newly
    // allocated when null) and frees the old storage.
    void Relocate(int capacity, T* fresh) {
        T* a = fresh ? fresh : static_cast<T*>(on_array_detail::AllocateBlock(Bytes(capacity)));
        int moved = 0;
        try {
            for (; moved < m_count; ++moved) ::new (static_cast<void*>(a + moved)) T(std::move_if_noexcept(m_a[moved]));
        } catch (...) {
            for (int i = 0; i < moved; ++i) a[i].~T();
            if (fresh) a[m_count].~T();
            on_array_detail::FreeBlock(a, Bytes(capacity));
            throw;
        }
        for (int i = 0; i < m_count; ++i) m_a[i].~T();
        on_array_detail::FreeBlock(m_a, Bytes(m_capacity));
        m_a = a;
        m_capacity = capacity;
    }
};
