#pragma once
// Checks the entity setters share.
#include <cmath>

#include "cad/ge.h"

namespace cad::db {

inline bool IsFinite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
inline bool IsFinite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace cad::db
