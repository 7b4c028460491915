// The scan the benchmarks share: a wavy height field of rows x columns points.
#pragma once

#include <cmath>
#include <cstddef>

#include "opennurbs.h"

inline ON_3dPointArray MakeGrid(int rows, int columns) {
    ON_3dPointArray points(static_cast<std::size_t>(rows) * columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            points.Append(ON_3dPoint(c * 0.5, r * 0.5, std::sin(c * 0.01) * std::cos(r * 0.013)));
    return points;
}

// The same scan with about `percent` of its points missing
// (ON_3dPoint::UnsetPoint), scattered evenly by a fixed hash.
inline ON_3dPointArray MakeGridWithHoles(int rows, int columns, int percent) {
    ON_3dPointArray points = MakeGrid(rows, columns);
    for (int i = 0; i < points.Count(); ++i) {
        const unsigned hash = static_cast<unsigned>(i) * 2654435761u;
        if ((hash >> 8) % 100 < static_cast<unsigned>(percent)) points[i] = ON_3dPoint::UnsetPoint;
    }
    return points;
}
