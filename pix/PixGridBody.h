#pragma once
// Reads the body of a height-grid or point-grid into grid points.
#include <string>
#include <string_view>

#include "PixHeader.h"
#include "PixScan.h"
#include "opennurbs.h"

namespace pix {

// `file` is the whole file; its body has passed CheckBodySize. Appends the
// rows x columns points in body order to the empty `points`; a height-grid's
// point (r, c) is (X + c DX, Y + r DY, Z + height). In a grid whose header
// says `missing nan`, a missing point (a NaN height, or three NaN coordinates)
// is appended as ON_3dPoint::UnsetPoint, so the grid keeps its shape. On failure returns false
// with `error` set; `points` may then hold part of the grid. `progress` hears
// how far the body has been read.
bool ReadGridBody(std::string_view file, const Header& header, ON_3dPointArray& points, std::string& error,
                  const ON_ProgressCallback& progress = ON_ProgressCallback());
// The same into SCAN's `points` (x, y, z each, a missing point three NaNs,
// `missing` set then), `needsDoubles` set when a coordinate needs them.
bool ReadGridBody(std::string_view file, const Header& header, Scan& scan, std::string& error,
                  const ON_ProgressCallback& progress = ON_ProgressCallback());

}  // namespace pix
