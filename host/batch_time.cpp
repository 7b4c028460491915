/*
 * Formats durations for a person to read and builds the closing line of a run, with its counts and
 * the time it took.
 */
#include <cstdio>
#include <string>

#include "batch_run.h"

namespace batch {

std::string TimeText(double seconds) {
    char text[64];
    if (seconds < 0) seconds = 0;
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    } else if (seconds < 3600) {
        // Fractions are cut off, not rounded: 185.9 becomes 185, shown as "3 min 05 s".
        const long whole = static_cast<long>(seconds);
        std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
    } else {
        // Seconds are dropped: 3725 gives 62 minutes, shown as "1 h 02 min".
        const long minutes = static_cast<long>(seconds) / 60;
        std::snprintf(text, sizeof text, "%ld h %02ld min", minutes / 60, minutes % 60);
    }
    return text;
}

}  // namespace batch

std::string SummaryLine(size_t imported, size_t failed, double seconds) {
    return "morvane: " + std::to_string(imported) + (imported == 1 ? " scan" : " scans") + " imported, " +
           std::to_string(failed) + " failed, in " + batch::TimeText(seconds) + "\n";
}
