#pragma once
// The "Converting grid" meter on the host's status bar while a grid
// conversion of TLVPoint runs.
#include <cstddef>

class GridProgress {
public:
    // Shows the meter at its start.
    GridProgress();
    // Takes the meter away.
    ~GridProgress();
    GridProgress(const GridProgress&) = delete;
    GridProgress& operator=(const GridProgress&) = delete;

    // DONE of TOTAL parts of the conversion are finished.
    void Reached(size_t done, size_t total);

private:
    int m_shown = 0;
};
