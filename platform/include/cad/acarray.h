#pragma once
// AcArray: the host's growable array. Appending grows the storage geometrically,
// so a list built one value at a time costs amortised constant time per value;
// large storage lies on huge pages (cad/large_blocks.h).
#include <cassert>
#include <cstddef>
#include <vector>

#include "cad/large_blocks.h"

template <class T>
class AcArray {
public:
    AcArray() = default;
    explicit AcArray(int physicalLength) {
        m_items.reserve(static_cast<size_t>(physicalLength > 0 ? physicalLength : 0));
    }

    int length() const { return static_cast<int>(m_items.size()); }
    int logicalLength() const { return length(); }
    int physicalLength() const { return static_cast<int>(m_items.capacity()); }
    bool isEmpty() const { return m_items.empty(); }

    // Appends VALUE and returns its index.
    int append(const T& value) {
        m_items.push_back(value);
        return length() - 1;
    }
    AcArray& append(const AcArray& other) {
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return *this;
    }
    AcArray& removeLast() {
        assert(!m_items.empty());
        m_items.pop_back();
        return *this;
    }
    AcArray& removeAll() {
        m_items.clear();
        return *this;
    }
    AcArray& setLogicalLength(int n) {
        m_items.resize(static_cast<size_t>(n));
        return *this;
    }
    AcArray& setPhysicalLength(int n) {
        m_items.reserve(static_cast<size_t>(n));
        return *this;
    }

    T& operator[](int i) {
        assert(i >= 0 && i < length());
        return m_items[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && i < length());
        return m_items[static_cast<size_t>(i)];
    }
    T& at(int i) { return (*this)[i]; }
    const T& at(int i) const { return (*this)[i]; }
    T& first() { return m_items.front(); }
    T& last() { return m_items.back(); }
    const T* asArrayPtr() const { return m_items.data(); }
    T* asArrayPtr() { return m_items.data(); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    friend bool operator==(const AcArray& a, const AcArray& b) { return a.m_items == b.m_items; }

private:
    std::vector<T, cad::LargeBlockAllocator<T>> m_items;
};
