#pragma once
// The picture's work on two cores: halves of a list, bands of rows.
#include "on_cores.h"

namespace cad::picture {

// Runs HALF(0) and HALF(1), each on a core of its own where two may be used
// and a second thread starts, else one after the other here.
template <class Half>
void InHalves(Half half) {
    on_cores::ParallelFor(2, on_cores::Threads() >= 2 ? 2u : 1u, half);
}

// Runs DRAW(firstRow, lastRow) for the upper and the lower half of HEIGHT,
// each on a core of its own where it can.
template <class Draw>
void InBands(int height, Draw draw) {
    if (height < 2) {
        draw(0, height);
        return;
    }
    const int middle = height / 2;
    InHalves([&](int h) { h == 0 ? draw(0, middle) : draw(middle, height); });
}

}  // namespace cad::picture
