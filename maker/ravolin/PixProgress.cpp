/*
 * Drives the host's status-bar meter for the lifetime of one object, turning done and total into
 * steps.
 */
#include "PixProgress.h"

#include "cad/rxmfcapi.h"

namespace pix {

namespace {
// The meter counts tenths of a percent.
constexpr int kSteps = 1000;
}  // namespace

ReadProgress::ReadProgress() { acedSetStatusBarProgressMeter(L"Reading scan", 0, kSteps); }

ReadProgress::~ReadProgress() { acedRestoreStatusBar(); }

void ReadProgress::Reached(size_t done, size_t total) {
    if (total == 0) return;
    // Multiplying before dividing keeps the fraction: 1 of 3 gives 333, where dividing first would
    // give 0.
    const int step = static_cast<int>(static_cast<unsigned long long>(done) * kSteps / total);
    if (step == m_shown) return;
    m_shown = step;
    acedSetStatusBarProgressMeterPos(step);
}

}  // namespace pix
