/*
 * Does the point and vector arithmetic of the drawing: differences and lengths, products,
 * tolerance comparisons and angles. Distances and comparisons rest on the vector's length.
 * Tolerances are compared as absolute lengths and do not scale with the coordinates.
 */
#include "cad/ge.h"

#include <cmath>

AcGeTol AcGeContext::gTol;

const AcGePoint3d AcGePoint3d::kOrigin{0, 0, 0};
const AcGeVector3d AcGeVector3d::kXAxis{1, 0, 0};
const AcGeVector3d AcGeVector3d::kYAxis{0, 1, 0};
const AcGeVector3d AcGeVector3d::kZAxis{0, 0, 1};

AcGePoint3d AcGePoint3d::operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
AcGePoint3d AcGePoint3d::operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
AcGeVector3d AcGePoint3d::operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
AcGeVector3d AcGePoint3d::asVector() const { return {x, y, z}; }

double AcGePoint3d::distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }

bool AcGePoint3d::isEqualTo(const AcGePoint3d& p, const AcGeTol& tol) const {
    return distanceTo(p) <= tol.equalPoint();
}

double AcGeVector3d::length() const { return std::sqrt(x * x + y * y + z * z); }

AcGeVector3d AcGeVector3d::crossProduct(const AcGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
}

AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol) {
    const double len = length();
    // A vector shorter than the tolerance stays as it is, so the result is not sure to have unit
    // length. The test against 0 prevents a division by zero when the tolerance itself is 0. (3,
    // 4, 0) has length 5 and becomes (0.6, 0.8, 0).
    if (len >= tol.equalVector() && len > 0) {
        x /= len;
        y /= len;
        z /= len;
    }
    return *this;
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const {
    AcGeVector3d v = *this;
    return v.normalize(tol);
}

bool AcGeVector3d::isZeroLength(const AcGeTol& tol) const { return length() <= tol.equalVector(); }

bool AcGeVector3d::isEqualTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}

// atan2 of the sine and cosine parts keeps full accuracy near 0 and pi, where
// acos of the normalised dot product loses it.
double AcGeVector3d::angleTo(const AcGeVector3d& v) const {
    return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const {
    const AcGeVector3d cross = crossProduct(v);
    const double angle = std::atan2(cross.length(), dotProduct(v));
    // The cross product gives the turning sense: against the reference, the angle is taken the
    // long way round. From X to Y about -Z the result is 2 pi - pi/2 = 3 pi/2.
    if (angle == 0 || cross.dotProduct(reference) >= 0) return angle;
    return 2 * M_PI - angle;
}
