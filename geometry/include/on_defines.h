// Constants and small comparisons shared by the ON_ geometry types.
#pragma once

#include <cstdint>

// A value that marks a coordinate or parameter as "not set".
constexpr double ON_UNSET_VALUE = -1.23432101234321e+308;
// Absolute tolerance used where a value is tested against zero.
constexpr double ON_ZERO_TOLERANCE = 1.0e-12;
// Relative tolerance (2^-42) used when points are compared for coincidence.
constexpr double ON_RELATIVE_TOLERANCE = 2.27373675443232059478759765625e-13;
// Machine epsilon of double and its square root.
constexpr double ON_EPSILON = 2.2204460492503131e-16;
constexpr double ON_SQRT_EPSILON = 1.490116119384765625e-8;
constexpr double ON_PI = 3.141592653589793238462643;
constexpr double ON_2PI = 2.0 * ON_PI;

using ON__INT64 = std::int64_t;
using ON__UINT64 = std::uint64_t;

// Compares two points of `dim` coordinates (plus a trailing weight when
// `is_rat`; rational points are compared after division by the weight).
// The comparison is exact and lexicographic: -1, 0 or +1.
int ON_ComparePoint(int dim, bool is_rat, const double* a, const double* b);

// True when two points of `dim` coordinates (homogeneous when `is_rat`) lie at
// the same place: every coordinate differs by no more than
// ON_ZERO_TOLERANCE + ON_RELATIVE_TOLERANCE * (|a| + |b|), after division by
// the weight for rational points. Two rational points of zero weight are
// coincident when their coordinates are.
bool ON_PointsAreCoincident(int dim, bool is_rat, const double* a, const double* b);
