#pragma once
// Copies between the geometry library's points and the host's, one for one;
// single-precision mesh vertices are widened to double.
#include "cad/ge.h"
#include "opennurbs.h"

inline AcGePoint3d ToAcGe(const ON_3dPoint& p) { return AcGePoint3d(p.x, p.y, p.z); }
inline AcGePoint3d ToAcGe(const ON_3fPoint& p) { return AcGePoint3d(p.x, p.y, p.z); }
inline AcGeVector3d ToAcGeVector(const ON_3dVector& v) { return AcGeVector3d(v.x, v.y, v.z); }
