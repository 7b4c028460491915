#pragma once
// The status bar's progress meter, as the host offers it to modules and their
// libraries: a label and a meter over a range of positions, shown while a
// long task runs.
//
// The host shows the meter only where someone can see it (a terminal), and
// redraws it at most a few times a second, so moving it often costs little.
// It also times the work: the time from acedSetStatusBarProgressMeter to
// acedRestoreStatusBar counts as a stage named by the label (see
// cad::host::StageTimes).
#include "cad/export.h"

// Shows LABEL (null or empty: no label) with a meter from MINPOS to MAXPOS, at
// MINPOS, in place of any meter shown before. Answers 0, or -1 when MAXPOS is
// not above MINPOS (nothing is shown then).
CAD_API int acedSetStatusBarProgressMeter(const wchar_t* label, int minPos, int maxPos);
// Moves the meter to POS (kept inside the range); a negative POS moves it by
// -POS from where it is. Answers 0, or -1 when no meter is shown.
CAD_API int acedSetStatusBarProgressMeterPos(int pos);
// Takes the meter away; the status bar shows what it showed before.
CAD_API void acedRestoreStatusBar();
