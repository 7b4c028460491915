#include "band_solver.h"

#include <algorithm>
#include <cassert>
#include <cmath>

BandMatrix::BandMatrix(int order, int halfWidth)
    : m_order(order),
      m_halfWidth(halfWidth),
      m_band(static_cast<std::size_t>(order) * static_cast<std::size_t>(2 * halfWidth + 1), 0.0) {}

void BandMatrix::Reset(int order, int halfWidth) {
    m_order = order;
    m_halfWidth = halfWidth;
    m_band.assign(static_cast<std::size_t>(order) * static_cast<std::size_t>(2 * halfWidth + 1), 0.0);
}

double& BandMatrix::At(int row, int column) {
    assert(row >= 0 && row < m_order && column >= row - m_halfWidth && column <= row + m_halfWidth);
    return m_band[static_cast<std::size_t>(row) * (2 * m_halfWidth + 1) + (column - row + m_halfWidth)];
}

double BandMatrix::At(int row, int column) const { return const_cast<BandMatrix*>(this)->At(row, column); }

bool BandMatrix::Solve(ON_3dPoint* points) {
    const int n = m_order;
    const int w = m_halfWidth;
    // Forward elimination: row r loses its entries left of the diagonal. The
    // multipliers need not be kept, the right-hand side is reduced alongside.
    for (int k = 0; k < n; ++k) {
        const double pivot = At(k, k);
        if (pivot == 0.0 || !std::isfinite(pivot)) return false;
        const int lastRow = std::min(n - 1, k + w);
        const int lastColumn = std::min(n - 1, k + w);
        for (int r = k + 1; r <= lastRow; ++r) {
            const double factor = At(r, k) / pivot;
            if (factor == 0.0) continue;
            At(r, k) = 0.0;
            for (int c = k + 1; c <= lastColumn; ++c) At(r, c) -= factor * At(k, c);
            points[r] -= factor * ON_3dVector(points[k]);
        }
    }
    // Back substitution over the upper band.
    for (int k = n - 1; k >= 0; --k) {
        ON_3dVector sum(points[k]);
        const int lastColumn = std::min(n - 1, k + w);
        for (int c = k + 1; c <= lastColumn; ++c) sum -= At(k, c) * ON_3dVector(points[c]);
        points[k] = ON_3dPoint(sum / At(k, k));
    }
    return true;
}

namespace {

// Solves the plain tridiagonal system (corners ignored) with the given
// diagonal for the point right-hand side and one scalar right-hand side at
// once (Thomas algorithm). `scratch` needs `order` entries.
bool SolveTridiagonal(int order, const double* below, const double* diagonal, const double* above, ON_3dPoint* points,
                      double* scalars, double* scratch) {
    double pivot = diagonal[0];
    if (pivot == 0.0 || !std::isfinite(pivot)) return false;
    points[0] /= pivot;
    scalars[0] /= pivot;
    for (int i = 1; i < order; ++i) {
        scratch[i] = above[i - 1] / pivot;
        pivot = diagonal[i] - below[i] * scratch[i];
        if (pivot == 0.0 || !std::isfinite(pivot)) return false;
        points[i] = ON_3dPoint((ON_3dVector(points[i]) - below[i] * ON_3dVector(points[i - 1])) / pivot);
        scalars[i] = (scalars[i] - below[i] * scalars[i - 1]) / pivot;
    }
    for (int i = order - 2; i >= 0; --i) {
        points[i] -= scratch[i + 1] * ON_3dVector(points[i + 1]);
        scalars[i] -= scratch[i + 1] * scalars[i + 1];
    }
    return true;
}

}  // namespace

bool SolveCyclicTridiagonal(int order, const double* below, const double* diagonal, const double* above,
                            ON_3dPoint* points) {
    if (order < 3) return false;
    const int n = order;
    // The corners: A(0, n-1) = below[0], A(n-1, 0) = above[n-1]. Write
    // A = T + u v^T with T tridiagonal, u = (gamma, 0, .., 0, corner_low),
    // v = (1, 0, .., 0, corner_high / gamma), and solve T y = B, T z = u.
    const double cornerHigh = below[0];
    const double cornerLow = above[n - 1];
    const double gamma = -diagonal[0];
    if (gamma == 0.0) return false;
    std::vector<double> work(static_cast<std::size_t>(3 * n), 0.0);
    double* modified = work.data();
    double* z = modified + n;
    double* scratch = z + n;
    std::copy(diagonal, diagonal + n, modified);
    modified[0] = diagonal[0] - gamma;
    modified[n - 1] = diagonal[n - 1] - cornerLow * cornerHigh / gamma;
    z[0] = gamma;
    z[n - 1] = cornerLow;
    if (!SolveTridiagonal(n, below, modified, above, points, z, scratch)) return false;
    const double denominator = 1.0 + z[0] + cornerHigh * z[n - 1] / gamma;
    if (denominator == 0.0 || !std::isfinite(denominator)) return false;
    const ON_3dVector numerator = ON_3dVector(points[0]) + (cornerHigh / gamma) * ON_3dVector(points[n - 1]);
    const ON_3dVector factor = numerator / denominator;
    for (int i = 0; i < n; ++i) points[i] -= z[i] * factor;
    return true;
}
