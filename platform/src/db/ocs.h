#pragma once
// The object coordinate system of a planar entity, chosen from its normal by
// the arbitrary-axis rule of the DXF format.
#include "cad/ge.h"

namespace cad::dxf {

struct Ocs {
    AcGeVector3d xAxis, yAxis, zAxis;
};

// NORMAL of unit length. X = W x N normalised, W the world Y axis when both
// |N.x| and |N.y| are below 1/64 and the world Z axis otherwise; Y = N x X.
Ocs ArbitraryAxis(const AcGeVector3d& normal);
// POINT (world coordinates) in OCS coordinates.
AcGePoint3d ToOcs(const Ocs& ocs, const AcGePoint3d& point);

}  // namespace cad::dxf
