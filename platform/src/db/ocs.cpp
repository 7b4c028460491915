/*
 * Builds an entity's axes from its unit normal and projects points on them.
 */
#include "db/ocs.h"

namespace cad::dxf {

Ocs ArbitraryAxis(const AcGeVector3d& normal) {
    constexpr double kLimit = 1.0 / 64.0;
    // Near Z, a cross product with Z would almost vanish. For (0, 0, 1), Y x N gives X, so the
    // axes equal the world's.
    const bool nearZ = normal.x < kLimit && normal.x > -kLimit && normal.y < kLimit && normal.y > -kLimit;
    const AcGeVector3d world = nearZ ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis;
    Ocs ocs;
    ocs.zAxis = normal;
    ocs.xAxis = world.crossProduct(normal).normal();
    ocs.yAxis = normal.crossProduct(ocs.xAxis).normal();
    return ocs;
}

AcGePoint3d ToOcs(const Ocs& ocs, const AcGePoint3d& point) {
    const AcGeVector3d v = point.asVector();
    return {v.dotProduct(ocs.xAxis), v.dotProduct(ocs.yAxis), v.dotProduct(ocs.zAxis)};
}

}  // namespace cad::dxf
