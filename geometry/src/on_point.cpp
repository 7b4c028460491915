/*
 * Arithmetic, indexing and measures for points and vectors, where subtracting two points gives a
 * vector and moving a point by a vector gives a point. Length carries most of the measuring:
 * distances, Unitize and the unit and parallel tests go through it, and PerpendicularTo reaches it
 * through Unitize. Failure is reported by a false or zero result or by UnsetPoint, not by
 * exceptions.
 */
#include "on_point.h"

#include <cassert>
#include <cmath>

double& ON_3dPoint::operator[](int i) {
    assert(i >= 0 && i <= 2);
    // With asserts compiled out, an index other than 0 or 1 selects z.
    return i == 0 ? x : (i == 1 ? y : z);
}

double ON_3dPoint::operator[](int i) const {
    assert(i >= 0 && i <= 2);
    return i == 0 ? x : (i == 1 ? y : z);
}

ON_3dPoint::ON_3dPoint(const ON_3dVector& v) : x(v.x), y(v.y), z(v.z) {}

ON_3dPoint& ON_3dPoint::operator+=(const ON_3dVector& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

ON_3dPoint& ON_3dPoint::operator-=(const ON_3dVector& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

ON_3dPoint ON_3dPoint::operator+(const ON_3dVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
ON_3dVector ON_3dPoint::operator-(const ON_3dPoint& p) const { return {x - p.x, y - p.y, z - p.z}; }
ON_3dPoint ON_3dPoint::operator-(const ON_3dVector& v) const { return {x - v.x, y - v.y, z - v.z}; }

double ON_3dPoint::DistanceTo(const ON_3dPoint& p) const { return (*this - p).Length(); }

bool ON_3dPoint::IsValid() const {
    // The unset marker is compared for separately from the finite tests, and one bad coordinate is
    // enough to fail.
    return x != ON_UNSET_VALUE && y != ON_UNSET_VALUE && z != ON_UNSET_VALUE && std::isfinite(x) && std::isfinite(y) &&
           std::isfinite(z);
}

ON_3dPoint operator*(double s, const ON_3dPoint& p) { return p * s; }

float& ON_3fPoint::operator[](int i) {
    assert(i >= 0 && i <= 2);
    return i == 0 ? x : (i == 1 ? y : z);
}

float ON_3fPoint::operator[](int i) const {
    assert(i >= 0 && i <= 2);
    return i == 0 ? x : (i == 1 ? y : z);
}

// Widened to double before subtracting, so the difference is not rounded to float.
double ON_3fPoint::DistanceTo(const ON_3fPoint& p) const { return ON_3dPoint(*this).DistanceTo(ON_3dPoint(p)); }

double& ON_3dVector::operator[](int i) {
    assert(i >= 0 && i <= 2);
    return i == 0 ? x : (i == 1 ? y : z);
}

double ON_3dVector::operator[](int i) const {
    assert(i >= 0 && i <= 2);
    return i == 0 ? x : (i == 1 ? y : z);
}

double ON_3dVector::Length() const {
    // Scaled by the largest magnitude so that neither huge nor tiny vectors
    // overflow or underflow on the way.
    const double m = std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
    // Returns early to avoid dividing by zero or infinity; an infinite coordinate gives an
    // infinite length.
    if (m == 0.0 || !std::isfinite(m)) return m;
    const double a = x / m, b = y / m, c = z / m;
    // For (3e200, 4e200, 0), m is 4e200 and the root is 1.25, giving 5e200, where squaring the
    // coordinates directly would overflow.
    return m * std::sqrt(a * a + b * b + c * c);
}

bool ON_3dVector::Unitize() {
    const double len = Length();
    // A zero, infinite or NaN length returns false and leaves the vector as it was.
    if (len > 0.0 && std::isfinite(len)) {
        const double s = 1.0 / len;
        x *= s;
        y *= s;
        z *= s;
        return true;
    }
    return false;
}

ON_3dVector ON_3dVector::UnitVector() const {
    ON_3dVector v = *this;
    return v.Unitize() ? v : ZeroVector;
}

bool ON_3dVector::IsTiny(double tiny_tol) const {
    // Tests each coordinate, not the length: (1,1,1) passes with a tolerance of 1 though it is
    // about 1.73 long.
    return std::fabs(x) <= tiny_tol && std::fabs(y) <= tiny_tol && std::fabs(z) <= tiny_tol;
}

bool ON_3dVector::IsUnitVector() const { return std::fabs(Length() - 1.0) <= ON_SQRT_EPSILON; }

int ON_3dVector::IsParallelTo(const ON_3dVector& v, double angle_tolerance) const {
    const double a = Length();
    const double b = v.Length();
    // Written as negated comparisons so that a NaN length also returns 0.
    if (!(a > 0.0) || !(b > 0.0)) return 0;
    // This is the cosine of the angle between the two, so angle_tolerance is in radians. The
    // result is 1 for the same direction, -1 for opposite ones and 0 otherwise.
    const double c = (*this * v) / (a * b);
    const double cos_tol = std::cos(angle_tolerance);
    if (c >= cos_tol) return 1;
    if (c <= -cos_tol) return -1;
    return 0;
}

bool ON_3dVector::PerpendicularTo(const ON_3dVector& v) {
    // Crosses v with the world axis it is least aligned with.
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    const ON_3dVector axis = (ax <= ay && ax <= az) ? XAxis : (ay <= az ? YAxis : ZAxis);
    // Kept in a local so that v may be this same vector, and so that failure changes nothing. For
    // v (0,0,1) the axis is X and the result is (0,1,0).
    ON_3dVector p = ON_CrossProduct(v, axis);
    if (!p.Unitize()) return false;
    *this = p;
    return true;
}

ON_3dVector operator*(double s, const ON_3dVector& v) { return v * s; }

ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double& ON_4dPoint::operator[](int i) {
    assert(i >= 0 && i <= 3);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
}

double ON_4dPoint::operator[](int i) const {
    assert(i >= 0 && i <= 3);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
}

ON_3dPoint ON_4dPoint::EuclideanPoint() const {
    // Zero w has no finite Euclidean point. Otherwise (2,4,6) with w 2 becomes (1,2,3).
    if (w == 0.0) return ON_3dPoint::UnsetPoint;
    const double s = 1.0 / w;
    return {x * s, y * s, z * s};
}
