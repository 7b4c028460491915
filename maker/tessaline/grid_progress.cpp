/*
 * Turns finished parts into thousandths and moves the host's meter only when that number changes.
 */
#include "grid_progress.h"

#include "cad/rxmfcapi.h"

namespace {
// The meter counts tenths of a percent.
constexpr int kSteps = 1000;
}  // namespace

GridProgress::GridProgress() { acedSetStatusBarProgressMeter(L"Converting grid", 0, kSteps); }

GridProgress::~GridProgress() { acedRestoreStatusBar(); }

void GridProgress::Reached(size_t done, size_t total) {
    if (total == 0) return;
    // Multiplying before dividing keeps the fraction: 1 of 3 gives 333, not 0.
    const int step = static_cast<int>(static_cast<unsigned long long>(done) * kSteps / total);
    if (step == m_shown) return;
    m_shown = step;
    acedSetStatusBarProgressMeterPos(step);
}
