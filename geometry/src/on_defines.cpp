/*
 * Orders and compares points given as coordinate arrays, with a weight after the coordinates when
 * rational.
 */
#include "on_defines.h"

#include <cmath>

int ON_ComparePoint(int dim, bool is_rat, const double* a, const double* b) {
    // A zero weight leaves the coordinates undivided.
    const double wa = (is_rat && a[dim] != 0.0) ? 1.0 / a[dim] : 1.0;
    const double wb = (is_rat && b[dim] != 0.0) ? 1.0 / b[dim] : 1.0;
    for (int i = 0; i < dim; ++i) {
        const double x = wa * a[i];
        const double y = wb * b[i];
        if (x < y) return -1;
        if (x > y) return 1;
    }
    // Equal locations are ordered by weight.
    if (is_rat) {
        if (a[dim] < b[dim]) return -1;
        if (a[dim] > b[dim]) return 1;
    }
    return 0;
}

bool ON_PointsAreCoincident(int dim, bool is_rat, const double* a, const double* b) {
    double wa = 1.0;
    double wb = 1.0;
    if (is_rat) {
        if (a[dim] == 0.0 || b[dim] == 0.0) {
            // A zero weight matches just another zero weight; then raw coordinates are compared.
            if (a[dim] != b[dim]) return false;
        } else {
            wa = 1.0 / a[dim];
            wb = 1.0 / b[dim];
        }
    }
    for (int i = 0; i < dim; ++i) {
        const double x = wa * a[i];
        const double y = wb * b[i];
        // The tolerance grows with the coordinates' size; the negated test below makes NaN differ.
        const double tol = ON_ZERO_TOLERANCE + ON_RELATIVE_TOLERANCE * (std::fabs(x) + std::fabs(y));
        if (!(std::fabs(x - y) <= tol)) return false;
    }
    return true;
}
