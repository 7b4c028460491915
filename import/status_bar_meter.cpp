#include "status_bar_meter.h"

#include "cad/rxmfcapi.h"

namespace {
// The meter counts tenths of a percent.
constexpr int kSteps = 1000;
}  // namespace

CStatusBarMeter::CStatusBarMeter(const wchar_t* label) { acedSetStatusBarProgressMeter(label, 0, kSteps); }

CStatusBarMeter::~CStatusBarMeter() { acedRestoreStatusBar(); }

ON_ProgressCallback CStatusBarMeter::Callback() {
    return [this](size_t done, size_t total) { Reached(done, total); };
}

void CStatusBarMeter::Reached(size_t done, size_t total) {
    if (total == 0) return;
    const int step = static_cast<int>(static_cast<unsigned long long>(done) * kSteps / total);
    // The host redraws only when the meter moves a step.
    if (step == m_shown) return;
    m_shown = step;
    acedSetStatusBarProgressMeterPos(step);
}
