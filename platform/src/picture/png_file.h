#pragma once
// Saving a picture as a PNG file, whole or not at all.
#include <string>

#include "cad/adesk.h"
#include "picture/canvas.h"

namespace cad::picture {

// Writes CANVAS to PATH (UTF-8) as an 8-bit RGB PNG, encoded by libpng,
// replacing the file as fileio::FileReplacement does (a regular or missing
// target through a temporary file renamed over it, a link followed to its
// file; a device or a pipe written where it stands). On failure nothing is
// left behind, an old file is kept, and ERROR says what failed, naming PATH
// and the system's reason.
Acad::ErrorStatus WritePngFile(const Canvas& canvas, const std::string& path, std::string& error);

}  // namespace cad::picture
