#pragma once
// Small point grids for the conversion tests.
#include <cmath>

#include "opennurbs.h"

// An open grid whose point (r, c) is (c, 10 r, r * c): every point distinct.
inline ON_3dPointArray OpenGrid(int rows, int columns) {
    ON_3dPointArray points;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) points.Append(ON_3dPoint(c, 10.0 * r, r * c));
    return points;
}

// A grid with closed rows: each row is a ring of `ring` distinct points
// around the z axis at height r, with its first point repeated as column
// `ring`, so the grid has ring + 1 columns.
inline ON_3dPointArray ClosedRowGrid(int rows, int ring) {
    ON_3dPointArray points;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < ring; ++c) {
            const double a = 2.0 * ON_PI * c / ring;
            points.Append(ON_3dPoint(std::cos(a) * (1 + r), std::sin(a) * (1 + r), r));
        }
        points.Append(points[r * (ring + 1)]);
    }
    return points;
}

// Shapes that no conversion accepts, with the reason.
struct BadShape {
    const char* why;
    int rows;
    int columns;
    int pointCount;
};

inline const BadShape kBadShapes[] = {
    {"too few points", 3, 4, 11},
    {"too many points", 3, 4, 13},
    {"negative rows", -3, -4, 12},
    {"negative columns", 3, -4, 12},
    {"no rows", 0, 4, 0},
    {"no columns", 4, 0, 0},
    {"product overflows int", 65536, 65536, 0},
    {"no points", 1, 1, 0},
};
