// ON_MeshFloatVertices: the single-precision vertex array of an ON_Mesh
// (ON_Mesh::m_V), kept in step with the mesh's double-precision vertices
// (ON_Mesh::m_dV).
//
// While this array holds nothing of its own and the doubles are not empty,
// it stands for the doubles narrowed to float: Count() is their count, and
// the first access to an element (or any change) fills it from them, once.
// A mesh made from doubles that only double-reading code touches thus never
// spends the memory and time of a float copy, yet every caller that reads
// m_V sees the vertices in step. Once filled, the floats are this array's
// own: changing m_dV afterwards needs ON_Mesh::UpdateSinglePrecisionVertices().
//
// It offers the ON_SimpleArray members that callers use on m_V; it is not an
// ON_3fPointArray, so nothing can read the storage past the filling step.
//
// Threads: reading from several threads at once is safe, the first read that
// fills the floats included (one thread fills them, the others wait for it
// and then read them). Changing the array, as for any container, wants no
// other thread to touch it meanwhile.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "on_point_array.h"

class ON_MeshFloatVertices {
public:
    // `doubles`: the array these floats are kept in step with (may be null).
    explicit ON_MeshFloatVertices(const ON_3dPointArray* doubles = nullptr) : m_doubles(doubles) {}
    ON_MeshFloatVertices(const ON_MeshFloatVertices&) = delete;
    ON_MeshFloatVertices& operator=(const ON_MeshFloatVertices&) = delete;

    // Copies or takes `src`'s own floats (not its doubles link).
    void CopyFrom(const ON_MeshFloatVertices& src) {
        if (src.m_hasOwn.load(std::memory_order_acquire)) {
            m_own = src.m_own;
        } else {
            m_own.Empty();
        }
        Changed();
    }
    void MoveFrom(ON_MeshFloatVertices& src) noexcept {
        m_own = static_cast<ON_3fPointArray&&>(src.m_own);
        Changed();
        src.Changed();
    }
    void SetDoubles(const ON_3dPointArray* doubles) { m_doubles = doubles; }

    // True when the floats are not filled yet and stand for the doubles.
    bool IsPending() const {
        return !m_hasOwn.load(std::memory_order_acquire) && m_doubles != nullptr && m_doubles->Count() > 0;
    }
    // Fills the floats from the doubles now (nothing when not pending).
    void Fill() const;
    // Sets the floats to the doubles narrowed, whatever they held.
    void Refill() const;

    int Count() const { return IsPending() ? m_doubles->Count() : m_own.Count(); }
    unsigned int UnsignedCount() const { return static_cast<unsigned int>(Count()); }
    int Capacity() const { return IsPending() ? m_doubles->Count() : m_own.Capacity(); }

    const ON_3fPoint& operator[](int i) const { return Filled()[i]; }
    ON_3fPoint& operator[](int i) { return Filled()[i]; }
    const ON_3fPoint* At(int i) const { return Filled().At(i); }
    ON_3fPoint* At(int i) { return Filled().At(i); }
    const ON_3fPoint* Array() const { return Filled().Array(); }
    ON_3fPoint* Array() { return Filled().Array(); }
    const ON_3fPoint* First() const { return Filled().First(); }
    const ON_3fPoint* Last() const { return Filled().Last(); }

    void Append(const ON_3fPoint& p) {
        Filled().Append(p);
        Changed();
    }
    void Append(int count, const ON_3fPoint* p) {
        Filled().Append(count, p);
        Changed();
    }
    ON_3fPoint& AppendNew() {
        ON_3fPoint& added = Filled().AppendNew();
        Changed();
        return added;
    }
    void Remove() {
        Filled().Remove();
        Changed();
    }
    void Remove(int i) {
        Filled().Remove(i);
        Changed();
    }
    void SetCount(int count) {
        Filled().SetCount(count);
        Changed();
    }
    void Reserve(std::size_t capacity) { Filled().Reserve(capacity); }
    void SetCapacity(std::size_t capacity) { Filled().SetCapacity(capacity); }
    void Shrink() {
        Filled().Shrink();
        Changed();
    }
    // Drops the floats; while the doubles are not empty they stand for them again.
    void Empty() {
        m_own.Empty();
        Changed();
    }
    void Destroy() {
        m_own.Destroy();
        Changed();
    }

    // The filled floats as an openNURBS point array.
    const ON_3fPointArray& Points() const { return Filled(); }

private:
    ON_3fPointArray& Filled() const {
        Fill();
        return m_own;
    }

    // After a change of m_own: whether it holds floats of its own.
    void Changed() const { m_hasOwn.store(m_own.Count() > 0, std::memory_order_release); }

    mutable ON_3fPointArray m_own;
    const ON_3dPointArray* m_doubles;
    // m_own holds floats of its own (Count() > 0). Readers test it instead of
    // m_own, which a first read on another thread may be filling.
    mutable std::atomic<bool> m_hasOwn{false};
    mutable std::mutex m_filling;  // held while the floats are filled
};
