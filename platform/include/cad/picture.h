#pragma once
// Pictures of a drawing: its model space seen from one of a few views
// (south-east isometric unless asked), zoomed to its extents, saved as a PNG
// file.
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

// Where a picture looks from: isometric from a corner above the drawing
// (south-east: the eye above +x, -y, +z), the plan from above with north (+y)
// up, the front from the south (-y) and the right side from the east (+x),
// both with z up.
enum class ViewDirection { SouthEastIso, SouthWestIso, NorthEastIso, NorthWestIso, Top, Front, Right };

// The name a user gives VIEW: "se-iso", "sw-iso", "ne-iso", "nw-iso", "top",
// "front", "right".
CAD_API const char* ViewName(ViewDirection view);
// Reads a view by its name (any letter case). False, with ERROR naming the
// valid names, for anything else.
CAD_API bool ParseView(const std::string& text, ViewDirection& view, std::string& error);

// Saves the picture of DB's model space seen from VIEW, WIDTH x HEIGHT pixels, to PATH
// (UTF-8) as PNG: meshes and 3D faces shaded with hidden surfaces removed,
// curves anti-aliased and hidden behind surfaces, points as dots, each in its
// colour, on a model space's dark background. The file is written beside the
// target and renamed over it, so a failed save leaves any old file as it was.
// Answers eInvalidInput for a size outside 1 to kMaxSide, eFileAccessErr when
// the file cannot be made, eFileWriteError when writing or renaming fails;
// ERROR says what failed and where.
CAD_API Acad::ErrorStatus SavePng(const AcDbDatabase& db, const std::string& path, int width, int height,
                                  ViewDirection view, std::string& error);

}  // namespace cad::picture
