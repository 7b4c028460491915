#pragma once
// The plan predicates of the TIN: the orientation of three points, exact, and
// the in-circle test of four, certain or undecided.
#include <cfloat>
#include <cmath>

namespace simplify::tin {

// The sign of the orientation of C against the line A to B in plan: 1 when C
// lies to its left (A, B, C counter-clockwise), -1 to its right, 0 on it.
// Exact for any doubles: a floating-point filter decides nearly every case,
// an error-free sum of the products decides the rest.
inline int Orient(double ax, double ay, double bx, double by, double cx, double cy);

// Orient(A, B, C) given also ACX, ACY = A - C and BCX, BCY = B - C as
// computed in doubles (each difference rounded once): for a point tested
// against many, the differences are taken once.
inline int OrientAbout(double acx, double acy, double bcx, double bcy, double ax, double ay, double bx, double by,
                       double cx, double cy);

// The exact orientation, for the cases the filter leaves undecided.
int OrientExact(double ax, double ay, double bx, double by, double cx, double cy);

// True when D lies inside the circle through A, B, C (counter-clockwise), and
// the rounding of the floating-point determinant cannot have made it so:
// false when D lies outside, on the circle, or too near it to tell.
bool InCircleCertain(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

// Shewchuk's filter ("Adaptive precision floating-point arithmetic and fast
// robust geometric predicates", 1997): its bound covers the rounding of the
// differences and products.
inline int Orient(double ax, double ay, double bx, double by, double cx, double cy) {
    return OrientAbout(ax - cx, ay - cy, bx - cx, by - cy, ax, ay, bx, by, cx, cy);
}

inline int OrientAbout(double acx, double acy, double bcx, double bcy, double ax, double ay, double bx, double by,
                       double cx, double cy) {
    constexpr double kEpsilon = DBL_EPSILON / 2;
    constexpr double kBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
    const double left = acx * bcy;
    const double right = acy * bcx;
    const double det = left - right;
    const double bound = kBound * (std::fabs(left) + std::fabs(right));
    if (det > bound) return 1;
    if (-det > bound) return -1;
    return OrientExact(ax, ay, bx, by, cx, cy);
}

}  // namespace simplify::tin
