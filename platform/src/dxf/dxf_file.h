#pragma once
// Saving a drawing as a DXF file, atomically where the target allows it.
#include <string>

#include "cad/adesk.h"

class AcDbDatabase;

namespace cad::dxf {

// The precision that asks for binary DXF.
inline constexpr int kBinaryDxf = -1;

// Writes DB to PATH (UTF-8) as DXF ASCII with PRECISION (0 to 16), or binary
// DXF for kBinaryDxf, replacing the file as fileio::FileReplacement does (a
// regular or missing target through a temporary file renamed over it; a
// device, a pipe or /dev/stdout written where it stands). On failure nothing
// is left behind, an old file is kept, and ERROR says what failed, naming
// PATH and the system's reason.
Acad::ErrorStatus SaveDxfFile(const AcDbDatabase& db, const std::string& path, int precision, std::string& error);

}  // namespace cad::dxf
