#pragma once
// The plan predicates of the TIN: the orientation of three points, exact, and
// the in-circle test of four, certain or undecided.
#include <cmath>

namespace simplify::tin {

// The sign of the orientation of C against the line A to B in plan: 1 when C
// lies to its left (A, B, C counter-clockwise), -1 to its right, 0 on it.
// Exact for any doubles: a floating-point filter decides nearly every case,
// an error-free sum of the products decides the rest.
int Orient(double ax, double ay, double bx, double by, double cx, double cy);

// True when D lies inside the circle through A, B, C (counter-clockwise), and
// the rounding of the floating-point determinant cannot have made it so:
// false when D lies outside, on the circle, or too near it to tell.
bool InCircleCertain(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

}  // namespace simplify::tin
