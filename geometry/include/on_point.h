// Points and vectors in three dimensions: ON_3dPoint, ON_3fPoint, ON_3dVector,
// and the homogeneous ON_4dPoint.
#pragma once

#include "on_defines.h"

class ON_3dVector;
class ON_3fPoint;

// A location in space, in double precision. Default-constructed at the origin.
class ON_3dPoint {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr ON_3dPoint() = default;
    constexpr ON_3dPoint(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    // Widens a single-precision point, coordinate for coordinate.
    ON_3dPoint(const ON_3fPoint& p);
    explicit ON_3dPoint(const ON_3dVector& v);

    static const ON_3dPoint Origin;
    static const ON_3dPoint UnsetPoint;

    void Set(double xx, double yy, double zz) {
        x = xx;
        y = yy;
        z = zz;
    }

    // Coordinate 0, 1 or 2 (x, y, z). Any other index is a programming error.
    double& operator[](int i);
    double operator[](int i) const;

    ON_3dPoint& operator+=(const ON_3dVector& v);
    ON_3dPoint& operator-=(const ON_3dVector& v);
    ON_3dPoint& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    ON_3dPoint& operator/=(double s) { return *this *= (1.0 / s); }

    ON_3dPoint operator+(const ON_3dPoint& p) const { return {x + p.x, y + p.y, z + p.z}; }
    ON_3dPoint operator+(const ON_3dVector& v) const;
    ON_3dVector operator-(const ON_3dPoint& p) const;
    ON_3dPoint operator-(const ON_3dVector& v) const;
    ON_3dPoint operator-() const { return {-x, -y, -z}; }
    ON_3dPoint operator*(double s) const { return {x * s, y * s, z * s}; }
    ON_3dPoint operator/(double s) const { return *this * (1.0 / s); }

    // Exact coordinate comparison.
    bool operator==(const ON_3dPoint& p) const { return x == p.x && y == p.y && z == p.z; }
    bool operator!=(const ON_3dPoint& p) const { return !(*this == p); }

    double DistanceTo(const ON_3dPoint& p) const;
    // True when no coordinate is ON_UNSET_VALUE and every coordinate is finite.
    bool IsValid() const;
};

ON_3dPoint operator*(double s, const ON_3dPoint& p);

// A location in space in single precision, as mesh vertices are stored.
class ON_3fPoint {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr ON_3fPoint() = default;
    constexpr ON_3fPoint(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    // Narrows a double point to the nearest floats.
    explicit ON_3fPoint(const ON_3dPoint& p)
        : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z)) {}

    float& operator[](int i);
    float operator[](int i) const;

    bool operator==(const ON_3fPoint& p) const { return x == p.x && y == p.y && z == p.z; }
    bool operator!=(const ON_3fPoint& p) const { return !(*this == p); }

    double DistanceTo(const ON_3fPoint& p) const;
};

inline ON_3dPoint::ON_3dPoint(const ON_3fPoint& p) : x(p.x), y(p.y), z(p.z) {}

// A direction and length in space. Default-constructed as the zero vector.
class ON_3dVector {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr ON_3dVector() = default;
    constexpr ON_3dVector(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    explicit ON_3dVector(const ON_3dPoint& p) : x(p.x), y(p.y), z(p.z) {}

    static const ON_3dVector ZeroVector;
    static const ON_3dVector XAxis;
    static const ON_3dVector YAxis;
    static const ON_3dVector ZAxis;

    void Set(double xx, double yy, double zz) {
        x = xx;
        y = yy;
        z = zz;
    }

    double& operator[](int i);
    double operator[](int i) const;

    ON_3dVector& operator+=(const ON_3dVector& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    ON_3dVector& operator-=(const ON_3dVector& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    ON_3dVector& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    ON_3dVector& operator/=(double s) { return *this *= (1.0 / s); }

    ON_3dVector operator+(const ON_3dVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    ON_3dVector operator-(const ON_3dVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
    ON_3dVector operator-() const { return {-x, -y, -z}; }
    ON_3dVector operator*(double s) const { return {x * s, y * s, z * s}; }
    ON_3dVector operator/(double s) const { return *this * (1.0 / s); }
    // Dot product.
    double operator*(const ON_3dVector& v) const { return x * v.x + y * v.y + z * v.z; }

    bool operator==(const ON_3dVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const ON_3dVector& v) const { return !(*this == v); }

    double Length() const;
    double LengthSquared() const { return x * x + y * y + z * z; }
    // Scales the vector to length 1. Returns false, leaving it unchanged, when
    // its length is zero or not finite.
    bool Unitize();
    // A unit copy, or the zero vector when the vector cannot be unitized.
    ON_3dVector UnitVector() const;
    bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
    // True when every coordinate's magnitude is at most `tiny_tol`.
    bool IsTiny(double tiny_tol = ON_ZERO_TOLERANCE) const;
    bool IsUnitVector() const;
    // +1 when parallel, -1 when anti-parallel, 0 otherwise (or when either
    // vector is zero); `angle_tolerance` in radians.
    int IsParallelTo(const ON_3dVector& v, double angle_tolerance = ON_PI / 180.0) const;
    // Sets this vector to a unit vector perpendicular to `v`; false when v is zero.
    bool PerpendicularTo(const ON_3dVector& v);
};

ON_3dVector operator*(double s, const ON_3dVector& v);
ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b);
double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b);

// A homogeneous point (x, y, z, w); the Euclidean location is (x/w, y/w, z/w).
class ON_4dPoint {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    constexpr ON_4dPoint() = default;
    constexpr ON_4dPoint(double xx, double yy, double zz, double ww) : x(xx), y(yy), z(zz), w(ww) {}
    // The homogeneous form of a Euclidean point: weight 1.
    explicit ON_4dPoint(const ON_3dPoint& p) : x(p.x), y(p.y), z(p.z), w(1.0) {}

    double& operator[](int i);
    double operator[](int i) const;

    bool operator==(const ON_4dPoint& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
    bool operator!=(const ON_4dPoint& p) const { return !(*this == p); }

    // The Euclidean location; a zero weight gives ON_3dPoint::UnsetPoint.
    ON_3dPoint EuclideanPoint() const;
};

inline constexpr ON_3dPoint ON_3dPoint::Origin(0.0, 0.0, 0.0);
inline constexpr ON_3dPoint ON_3dPoint::UnsetPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
inline constexpr ON_3dVector ON_3dVector::ZeroVector(0.0, 0.0, 0.0);
inline constexpr ON_3dVector ON_3dVector::XAxis(1.0, 0.0, 0.0);
inline constexpr ON_3dVector ON_3dVector::YAxis(0.0, 1.0, 0.0);
inline constexpr ON_3dVector ON_3dVector::ZAxis(0.0, 0.0, 1.0);
