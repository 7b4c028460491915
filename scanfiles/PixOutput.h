#pragma once
// Writes a Scan as a PIX 1 file: a point-grid (with "missing nan" when points
// are missing) or meshes, ASCII or binary. Binary files store coordinates as
// float64 unless the source held only float32 values; ASCII files write every
// number in full (the shortest text that reads back as the same double).
#include <string>

#include "ScanData.h"

namespace scanfiles {

enum class Encoding { Ascii, Binary };

// The header, up to and including the end_header line.
std::string FormatHeader(const Scan& scan, Encoding encoding, const std::string& name);

// Writes the whole file to PATH, replaced whole as fileio::FileReplacement
// does, so PATH never holds half a file. False with ERROR.
bool WritePix(const Scan& scan, Encoding encoding, const std::string& name, const std::string& path,
              std::string& error);

}  // namespace scanfiles
