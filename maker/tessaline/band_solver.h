#pragma once
// Linear systems of curve interpolation, solved in time linear in their
// order for the three coordinates at once: banded systems (open curves) and
// cyclic tridiagonal systems (periodic curves).
#include <vector>

#include "opennurbs.h"

// A square matrix of order `order` whose row i has nonzeros only in columns
// i - halfWidth to i + halfWidth; entries outside the band are zero.
class BandMatrix {
public:
    BandMatrix(int order, int halfWidth);
    BandMatrix() : BandMatrix(0, 0) {}

    // Makes this the zero matrix of the given shape, keeping the storage it
    // has when that is large enough (a matrix reused for one system after
    // another allocates only for a larger one).
    void Reset(int order, int halfWidth);

    int Order() const { return m_order; }
    int HalfWidth() const { return m_halfWidth; }
    // Entry (row, column); the column must lie in the row's band.
    double& At(int row, int column);
    double At(int row, int column) const;

    // Solves this * X = B for X, overwriting `points` (Order() points,
    // B on entry, X on return) and this matrix (with its LU factors).
    // Gaussian elimination without pivoting, which is stable for the totally
    // positive collocation matrices of B-splines. False, with both left
    // partly changed, when a pivot is zero or not finite.
    bool Solve(ON_3dPoint* points);

private:
    int m_order;
    int m_halfWidth;
    std::vector<double> m_band;
};

// Solves the cyclic tridiagonal system
//   below[i] * X[i - 1] + diagonal[i] * X[i] + above[i] * X[i + 1] = B[i]
// for i = 0 .. order - 1, indices taken modulo `order` (order >= 3), by the
// Sherman-Morrison formula around one tridiagonal elimination. `points`
// holds B on entry and X on return. False, `points` partly changed, when a
// pivot is zero or not finite or order < 3.
bool SolveCyclicTridiagonal(int order, const double* below, const double* diagonal, const double* above,
                            ON_3dPoint* points);
