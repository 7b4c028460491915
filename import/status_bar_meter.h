#pragma once
// The host's status-bar progress meter while a long step of the import runs:
// the step is handed the meter's callback and tells it how far it has come.
#include "opennurbs.h"

class CStatusBarMeter {
public:
    // Shows the meter with LABEL ("Reading scan") at its start.
    explicit CStatusBarMeter(const wchar_t* label);
    // Takes the meter away.
    ~CStatusBarMeter();
    CStatusBarMeter(const CStatusBarMeter&) = delete;
    CStatusBarMeter& operator=(const CStatusBarMeter&) = delete;

    // The callback to hand the step: moves the meter to DONE of TOTAL. Valid
    // while the meter lives; called from the thread that shows the meter.
    ON_ProgressCallback Callback();

private:
    void Reached(size_t done, size_t total);

    int m_shown = 0;
};
