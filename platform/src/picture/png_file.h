#pragma once
// Saving a picture as a PNG file, whole or not at all.
#include <string>

#include "cad/adesk.h"
#include "picture/canvas.h"

namespace cad::picture {

// Writes CANVAS to PATH (UTF-8) as an 8-bit RGB PNG, encoded by libpng: a
// regular or missing target through a temporary file beside it, synced and
// renamed over it at the end; an existing target that is not a regular file
// (a device, a pipe) directly. On failure nothing is left behind, an old file
// is kept, and ERROR says what failed, naming PATH and the system's reason.
Acad::ErrorStatus WritePngFile(const Canvas& canvas, const std::string& path, std::string& error);

}  // namespace cad::picture
