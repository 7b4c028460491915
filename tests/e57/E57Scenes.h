#pragma once
// The scans the tests and benchmarks write: a structured scan of ROWS x
// COLUMNS recorded column by column, in cartesian ScaledIntegers or in
// spherical coordinates, with the holes a scanner leaves, and an optional pose
// at UTM coordinates; or the same points without indices (a cloud). Each
// comes with the world coordinates a reader must find, worked out here
// directly (the pose as a turn about the vertical and a shift).
#include <cstdint>
#include <string>
#include <vector>

#include "E57Writer.h"

namespace e57gen {

struct SceneOptions {
    int rows = 7;
    int columns = 9;
    bool spherical = false;
    bool structured = true;
    // Never-recorded cells, a block of invalid records (state 2, one of them
    // beyond the last row), a direction-only cell (state 1).
    bool holes = true;
    bool pose = true;
    // The invalid state stored as a Float, as some writers do.
    bool stateAsFloat = false;
    // A scanning station's view instead of the default test surface: a hall
    // (floor, walls, ceiling, a crate and two columns) seen from a scanner
    // 1.5 m above the floor, rows from 60 degrees below the horizon to the
    // zenith, columns once around, a few millimetres of range noise, and a
    // window on one wall that returns nothing. Cartesian only. The scanner
    // stands at the origin of the scan's own frame (so at the pose's
    // translation in the world).
    bool station = false;
    // Colour and intensity at every point: colorRed/Green/Blue as 12-bit
    // Integers (colorLimits 0 to 4095), intensity as a ScaledInteger from -1
    // to 1 (intensityLimits the same).
    bool colour = false;
    std::string name;
};

// What the colour scenes record at cell (row, column): the 8-bit colour
// and the grey a reader must find there.
void SceneColour(const SceneOptions& options, int row, int column, uint8_t* rgb, uint8_t& grey);

// The pose the scenes use: a turn of 30 degrees about z and a shift to UTM
// coordinates (easting, northing, height).
constexpr double kTurnDegrees = 30.0;
constexpr double kShift[3] = {500123.4567, 5412345.6789, 312.25};

ScanSource MakeScene(const SceneOptions& options);

// What a station's cell (row, column) shows: None for a cell without a point
// (and for every cell of a scene that is no station).
enum class StationSurface { None, Floor, Ceiling, Wall, Crate, Column1, Column2 };
StationSurface StationCellSurface(const SceneOptions& options, int row, int column);

// Where the scene's cell (row, column) lands: false for a cell without a
// point (never recorded, invalid or direction only).
bool ScenePoint(const SceneOptions& options, int row, int column, double* world);

}  // namespace e57gen
