// Arrays of points: ON_3dPointArray (double) and ON_3fPointArray (float).
#pragma once

#include "on_array.h"
#include "on_point.h"

// Double-precision points on top of ON_SimpleArray; the class adds no data, only the constructors
// and assignments a derived class doesn't inherit implicitly.
class ON_3dPointArray : public ON_SimpleArray<ON_3dPoint> {
public:
    ON_3dPointArray() = default;
    explicit ON_3dPointArray(std::size_t capacity) : ON_SimpleArray<ON_3dPoint>(capacity) {}
    // Left implicit so that a plain ON_SimpleArray of points can be passed where this type is
    // expected, at the cost of a copy.
    ON_3dPointArray(const ON_SimpleArray<ON_3dPoint>& src) : ON_SimpleArray<ON_3dPoint>(src) {}
    ON_3dPointArray(const ON_3dPointArray&) = default;
    ON_3dPointArray(ON_3dPointArray&&) noexcept = default;
    ON_3dPointArray& operator=(const ON_3dPointArray&) = default;
    ON_3dPointArray& operator=(ON_3dPointArray&&) noexcept = default;
    // Assigns straight into the base part; without this overload the source would first be
    // converted to a temporary ON_3dPointArray.
    ON_3dPointArray& operator=(const ON_SimpleArray<ON_3dPoint>& src) {
        ON_SimpleArray<ON_3dPoint>::operator=(src);
        return *this;
    }
};

class ON_3fPointArray : public ON_SimpleArray<ON_3fPoint> {
public:
    ON_3fPointArray() = default;
    explicit ON_3fPointArray(std::size_t capacity) : ON_SimpleArray<ON_3fPoint>(capacity) {}
    // Also serves assignment from a plain array, which converts here and is then moved in.
    ON_3fPointArray(const ON_SimpleArray<ON_3fPoint>& src) : ON_SimpleArray<ON_3fPoint>(src) {}
    ON_3fPointArray(const ON_3fPointArray&) = default;
    ON_3fPointArray(ON_3fPointArray&&) noexcept = default;
    ON_3fPointArray& operator=(const ON_3fPointArray&) = default;
    ON_3fPointArray& operator=(ON_3fPointArray&&) noexcept = default;
};
