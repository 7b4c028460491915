// The status bar's progress meter: what modules call, turned into the host's
// progress display and stage clock.
#include "console/status_bar.h"

#include "cad/cstring.h"
#include "cad/rxmfcapi.h"
#include "console/progress_display.h"
#include "console/stage_clock.h"

namespace {
// True from a meter's start to the restore: a module's meter, not one the host
// shows of its own (entities counted, the drawing saved).
bool g_meterShown = false;
}  // namespace

namespace cad::statusbar {
void Reset() {
    if (g_meterShown) cad::progress::End();
    g_meterShown = false;
}
}  // namespace cad::statusbar

int acedSetStatusBarProgressMeter(const wchar_t* label, int minPos, int maxPos) {
    if (maxPos <= minPos) return -1;
    const std::string text = label ? cad::ToUtf8(label) : std::string();
    cad::stages::Begin(text);
    cad::progress::Begin(text, minPos, maxPos);
    g_meterShown = true;
    return 0;
}

int acedSetStatusBarProgressMeterPos(int pos) {
    if (!g_meterShown) return -1;
    cad::progress::Move(pos < 0 ? cad::progress::Position() - static_cast<int64_t>(pos) : pos);
    return 0;
}

void acedRestoreStatusBar() {
    if (!g_meterShown) return;
    g_meterShown = false;
    cad::progress::End();
    cad::stages::End();
}
