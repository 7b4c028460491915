#pragma once
// AcGe: points, vectors and the tolerance they are compared with.
#include "cad/acarray.h"
#include "cad/export.h"

class CAD_API AcGeTol {
public:
    AcGeTol() = default;
    double equalPoint() const { return m_equalPoint; }
    double equalVector() const { return m_equalVector; }
    void setEqualPoint(double v) { m_equalPoint = v; }
    void setEqualVector(double v) { m_equalVector = v; }

private:
    double m_equalPoint = 1e-10;
    double m_equalVector = 1e-12;
};

struct CAD_API AcGeContext {
    static AcGeTol gTol;
};

class AcGeVector3d;

class CAD_API AcGePoint3d {
public:
    AcGePoint3d() = default;
    AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    AcGePoint3d operator+(const AcGeVector3d& v) const;
    AcGePoint3d operator-(const AcGeVector3d& v) const;
    AcGeVector3d operator-(const AcGePoint3d& p) const;
    double distanceTo(const AcGePoint3d& p) const;
    bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }
    // The vector from the origin to the point.
    AcGeVector3d asVector() const;
    static const AcGePoint3d kOrigin;

    double x = 0, y = 0, z = 0;
};

class CAD_API AcGeVector3d {
public:
    AcGeVector3d() = default;
    AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-() const { return {-x, -y, -z}; }
    AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    double length() const;
    double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    AcGeVector3d crossProduct(const AcGeVector3d& v) const;
    // Scales the vector to unit length; a vector shorter than tol.equalVector()
    // is left as it is.
    AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol);
    AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    // Angle between the two vectors, 0 to pi.
    double angleTo(const AcGeVector3d& v) const;
    // Angle from this vector to V, 0 to 2 pi, counted counter-clockwise when
    // looking against REFERENCE (right-handed about REFERENCE).
    double angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const;
    static const AcGeVector3d kXAxis;
    static const AcGeVector3d kYAxis;
    static const AcGeVector3d kZAxis;

    double x = 0, y = 0, z = 0;
};

typedef AcArray<AcGePoint3d> AcGePoint3dArray;
typedef AcArray<double> AcGeDoubleArray;
