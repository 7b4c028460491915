#pragma once
// Readable tags in test failure messages.
#include <ostream>

#include "cad/dxf_tagwriter.h"

namespace cad::dxf {
inline void PrintTo(const Tag& tag, std::ostream* os) { *os << "(" << tag.code << ", \"" << tag.value << "\")"; }
}  // namespace cad::dxf
