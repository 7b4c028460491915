#pragma once
// Pictures of a drawing: its model space seen from the south-east, isometric,
// zoomed to its extents, saved as a PNG file.
#include <string>

#include "cad/adesk.h"
#include "cad/export.h"

class AcDbDatabase;

namespace cad::picture {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 960;
// The largest side a picture may have, in pixels.
constexpr int kMaxSide = 8192;

// Reads a picture size "WIDTHxHEIGHT" (or "WIDTH,HEIGHT"), each side 1 to
// kMaxSide pixels. False, with ERROR saying why, for anything else.
CAD_API bool ParseSize(const std::string& text, int& width, int& height, std::string& error);

// Saves the picture of DB's model space, WIDTH x HEIGHT pixels, to PATH
// (UTF-8) as PNG: meshes and 3D faces shaded with hidden surfaces removed,
// curves anti-aliased and hidden behind surfaces, points as dots, each in its
// colour, on a model space's dark background. The file is written beside the
// target and renamed over it, so a failed save leaves any old file as it was.
// Answers eInvalidInput for a size outside 1 to kMaxSide, eFileAccessErr when
// the file cannot be made, eFileWriteError when writing or renaming fails;
// ERROR says what failed and where.
CAD_API Acad::ErrorStatus SavePng(const AcDbDatabase& db, const std::string& path, int width, int height,
                                  std::string& error);

}  // namespace cad::picture
