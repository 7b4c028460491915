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

}  // namespace

bool FitCircle(const std::vector<ON_3dPoint>& points, double tolerance, CircleFit& fit) {
    const std::size_t n = points.size();
    if (n < 3 || !(tolerance > 0.0)) return false;

    ON_3dVector sum;
    ON_3dPoint low = points[0];
    ON_3dPoint high = points[0];
    for (const ON_3dPoint& p : points) {
        sum += ON_3dVector(p);
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    const ON_3dPoint centroid(sum / static_cast<double>(n));
    const double extent = low.DistanceTo(high);
    if (!(extent > 0.0) || !std::isfinite(extent)) return false;

    // Newell's normal: twice the vector area of the closed polygon, pointing
    // so that the polygon runs counter-clockwise about it.
    ON_3dVector normal;
    for (std::size_t i = 0; i < n; ++i) {
        normal += ON_CrossProduct(points[i] - centroid, points[(i + 1) % n] - centroid);
    }
    ON_3dVector zaxis = normal;
    if (!zaxis.Unitize()) return false;
    ON_3dVector xaxis;
    if (!xaxis.PerpendicularTo(zaxis)) return false;
    const ON_3dVector yaxis = ON_CrossProduct(zaxis, xaxis);

    const double scale = 1.0 / extent;
    std::vector<Local> local(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ON_3dVector d = (points[i] - centroid) * scale;
        local[i] = {d * xaxis, d * yaxis, d * zaxis};
    }

    // Algebraic fit: u^2 + v^2 + D u + E v + F = 0 in the least-squares sense.
    double m[3][3] = {};
    double r[3] = {};
    for (const Local& p : local) {
        const double w = p.u * p.u + p.v * p.v;
        const double row[3] = {p.u, p.v, 1.0};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) m[i][j] += row[i] * row[j];
            r[i] -= row[i] * w;
        }
    }
    double x[3];
    if (!Solve3(m, r, x)) return false;
    const double a = -0.5 * x[0];
    const double b = -0.5 * x[1];
    const double radiusSquared = a * a + b * b - x[2];
    if (!(radiusSquared > 0.0)) return false;
    const double radius = std::sqrt(radiusSquared);

    const double limit = tolerance * scale;
    double sweep = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double du = local[i].u - a;
        const double dv = local[i].v - b;
        const double off = std::hypot(du, dv) - radius;
        if (off * off + local[i].h * local[i].h > limit * limit) return false;
        if (i > 0) {
            const double pu = local[i - 1].u - a;
            const double pv = local[i - 1].v - b;
            const double step = std::atan2(pu * dv - pv * du, pu * du + pv * dv);
            if (!(step > 0.0)) return false;
            sweep += step;
        }
    }

    // The frame of the result: x towards the first point. The sweep's last
    // angle is measured directly and put on the branch the steps reached.
    const double su = local[0].u - a;
    const double sv = local[0].v - b;
    const double eu = local[n - 1].u - a;
    const double ev = local[n - 1].v - b;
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
