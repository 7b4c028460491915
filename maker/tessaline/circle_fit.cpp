#include "circle_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Solves the 3 by 3 system m x = r by elimination with partial pivoting.
// False when the matrix is singular.
bool Solve3(double m[3][3], double r[3], double x[3]) {
    for (int k = 0; k < 3; ++k) {
        int pivot = k;
        for (int i = k + 1; i < 3; ++i) {
            if (std::fabs(m[i][k]) > std::fabs(m[pivot][k])) pivot = i;
        }
        if (m[pivot][k] == 0.0 || !std::isfinite(m[pivot][k])) return false;
        std::swap(m[k], m[pivot]);
        std::swap(r[k], r[pivot]);
        for (int i = k + 1; i < 3; ++i) {
            const double f = m[i][k] / m[k][k];
            for (int j = k; j < 3; ++j) m[i][j] -= f * m[k][j];
            r[i] -= f * r[k];
        }
    }
    for (int k = 2; k >= 0; --k) {
        double s = r[k];
        for (int j = k + 1; j < 3; ++j) s -= m[k][j] * x[j];
        x[k] = s / m[k][k];
    }
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

// Coordinates of a point in the working frame: u, v in the plane, h along
// its normal, all divided by the extent of the points.
struct Local {
    double u;
    double v;
    double h;
};

// Gauss-Newton steps on (a, b, radius) that minimise the sum of squared
// distances of the points (u, v) to the circle about (a, b): the algebraic
// fit is biased once the points do not lie exactly on one circle, and
// rounding leaves it a little off even when they do.
void RefineCircle(const std::vector<Local>& points, double& a, double& b, double& radius) {
    constexpr int kMaxSteps = 20;
    for (int step = 0; step < kMaxSteps; ++step) {
        // The sums of the normal equations, each in a register of its own
        // (the matrix is symmetric: row i times row j is row j times row i).
        double m00 = 0.0, m01 = 0.0, m02 = 0.0, m11 = 0.0, m12 = 0.0, m22 = 0.0;
        double r0 = 0.0, r1 = 0.0, r2 = 0.0;
        for (const Local& p : points) {
            const double du = p.u - a;
            const double dv = p.v - b;
            const double d = std::hypot(du, dv);
            if (!(d > 0.0)) return;
            // Residual d - radius; its gradient in (a, b, radius) is
            // (g0, g1, -1).
            const double g0 = -du / d;
            const double g1 = -dv / d;
            const double residual = d - radius;
            m00 += g0 * g0;
            m01 += g0 * g1;
            m02 += g0 * -1.0;
            m11 += g1 * g1;
            m12 += g1 * -1.0;
            m22 += -1.0 * -1.0;
            r0 -= g0 * residual;
            r1 -= g1 * residual;
            r2 -= -1.0 * residual;
        }
        double m[3][3] = {{m00, m01, m02}, {m01, m11, m12}, {m02, m12, m22}};
        double r[3] = {r0, r1, r2};
        double x[3];
        if (!Solve3(m, r, x)) return;
        a += x[0];
        b += x[1];
        radius += x[2];
        // The points are scaled to an extent of 1: a step this small is rounding.
        if (std::fabs(x[0]) + std::fabs(x[1]) + std::fabs(x[2]) < 1e-15) return;
    }
}

// The points relative to `centroid` in the frame (xaxis, yaxis, zaxis),
// divided by the extent.
std::vector<Local> ToLocal(const std::vector<ON_3dPoint>& points, const ON_3dPoint& centroid, double scale,
                           const ON_3dVector& xaxis, const ON_3dVector& yaxis, const ON_3dVector& zaxis) {
    std::vector<Local> local(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ON_3dVector d = (points[i] - centroid) * scale;
        local[i] = {d * xaxis, d * yaxis, d * zaxis};
    }
    return local;
}

}  // namespace

double ChordSagitta(double radius, double chord) {
    const double half = 0.5 * chord;
    return half < radius ? radius - std::sqrt((radius - half) * (radius + half)) : radius;
}

bool FitCircle(const std::vector<ON_3dPoint>& on, const std::vector<ON_3dPoint>& along, double tolerance,
               double chordSlack, bool closed, CircleFit& fit) {
    const std::size_t n = on.size();
    if (n < 3 || along.size() < 2 || !(tolerance > 0.0)) return false;

    ON_3dVector sum;
    ON_3dPoint low = on[0];
    ON_3dPoint high = on[0];
    for (const ON_3dPoint& p : on) {
        sum += ON_3dVector(p - on[0]);
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    // The mean taken relative to the first point, so that large coordinates
    // (a scan far from the origin) lose no digits in the sum.
    const ON_3dPoint centroid = on[0] + sum / static_cast<double>(n);
    const double extent = low.DistanceTo(high);
    if (!(extent > 0.0) || !std::isfinite(extent)) return false;

    // Newell's normal: twice the vector area of the closed polygon, pointing
    // so that the polygon runs counter-clockwise about it.
    ON_3dVector normal;
    for (std::size_t i = 0; i < n; ++i) {
        normal += ON_CrossProduct(on[i] - centroid, on[i + 1 < n ? i + 1 : 0] - centroid);
    }
    ON_3dVector zaxis = normal;
    if (!zaxis.Unitize()) return false;
    ON_3dVector xaxis;
    if (!xaxis.PerpendicularTo(zaxis)) return false;
    const ON_3dVector yaxis = ON_CrossProduct(zaxis, xaxis);

    const double scale = 1.0 / extent;
    const std::vector<Local> local = ToLocal(on, centroid, scale, xaxis, yaxis, zaxis);

    // Algebraic fit: u^2 + v^2 + D u + E v + F = 0 in the least-squares sense.
    // Symmetric sums, each in a register of its own, as in RefineCircle.
    double m00 = 0.0, m01 = 0.0, m02 = 0.0, m11 = 0.0, m12 = 0.0, m22 = 0.0;
    double r0 = 0.0, r1 = 0.0, r2 = 0.0;
    for (const Local& p : local) {
        const double w = p.u * p.u + p.v * p.v;
        m00 += p.u * p.u;
        m01 += p.u * p.v;
        m02 += p.u * 1.0;
        m11 += p.v * p.v;
        m12 += p.v * 1.0;
        m22 += 1.0 * 1.0;
        r0 -= p.u * w;
        r1 -= p.v * w;
        r2 -= 1.0 * w;
    }
    double m[3][3] = {{m00, m01, m02}, {m01, m11, m12}, {m02, m12, m22}};
    double r[3] = {r0, r1, r2};
    double x[3];
    if (!Solve3(m, r, x)) return false;
    double a = -0.5 * x[0];
    double b = -0.5 * x[1];
    const double radiusSquared = a * a + b * b - x[2];
    if (!(radiusSquared > 0.0)) return false;
    double radius = std::sqrt(radiusSquared);
    RefineCircle(local, a, b, radius);
    if (!(radius > 0.0) || !std::isfinite(radius)) return false;

    // Every point the curve is known to pass through on the circle.
    const double limit = tolerance * scale;
    double longestChord = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double off = std::hypot(local[i].u - a, local[i].v - b) - radius;
        if (off * off + local[i].h * local[i].h > limit * limit) return false;
        if (i + 1 < n || closed) {
            const Local& next = local[i + 1 < n ? i + 1 : 0];
            longestChord = std::max(longestChord, std::sqrt((next.u - local[i].u) * (next.u - local[i].u) +
                                                            (next.v - local[i].v) * (next.v - local[i].v) +
                                                            (next.h - local[i].h) * (next.h - local[i].h)));
        }
    }

    // Every point along the curve near the circle and advancing around it.
    const std::vector<Local> path = ToLocal(along, centroid, scale, xaxis, yaxis, zaxis);
    const double alongLimit = limit + chordSlack * ChordSagitta(radius, longestChord);
    double sweep = 0.0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const double du = path[i].u - a;
        const double dv = path[i].v - b;
        const double off = std::hypot(du, dv) - radius;
        if (off * off + path[i].h * path[i].h > alongLimit * alongLimit) return false;
        if (i > 0) {
            const double pu = path[i - 1].u - a;
            const double pv = path[i - 1].v - b;
            const double step = std::atan2(pu * dv - pv * du, pu * du + pv * dv);
            if (!(step > 0.0)) return false;
            sweep += step;
        }
    }

    // The frame of the result: x towards the curve's start. The sweep's last
    // angle is measured directly from its end and put on the branch the
    // steps reached.
    const double su = path.front().u - a;
    const double sv = path.front().v - b;
    const double eu = path.back().u - a;
    const double ev = path.back().v - b;
    double last = std::atan2(su * ev - sv * eu, su * eu + sv * ev);
    if (last < 0.0) last += ON_2PI;
    last += ON_2PI * std::round((sweep - last) / ON_2PI);

    ON_Plane plane;
    const ON_3dPoint center = centroid + extent * (a * xaxis + b * yaxis);
    if (!plane.CreateFromFrame(center, su * xaxis + sv * yaxis, ON_CrossProduct(zaxis, su * xaxis + sv * yaxis))) {
        return false;
    }
    fit.plane = plane;
    fit.radius = radius * extent;
    fit.sweep = last;
    return true;
}
