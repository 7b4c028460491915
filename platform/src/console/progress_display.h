#pragma once
// The host's progress display: the status bar's meter drawn as one line that
// is redrawn in place on a terminal stream ("Reading scan [######......]  45%"),
// or a running count where the end is not known ("Creating entities 120000").
//
// Redraws are throttled: at most one per interval, and the clock is read only
// when the shown percentage changes (a meter) or once per 1024 steps (a
// count), so moving the meter millions of times costs next to nothing. With
// no stream or listener configured nothing is drawn at all.
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "cad/host.h"

namespace cad::progress {

using ClockFunction = std::function<std::chrono::steady_clock::time_point()>;

// Where the line is drawn (null: nowhere), the least time between redraws and
// the clock that measures it (empty: the steady clock), and who hears each
// redraw and erasure as a record (empty: nobody). The first draw after
// Configure never waits, however the clock reads.
void Configure(std::ostream* display, std::chrono::milliseconds interval, ClockFunction clock = {},
               cad::host::MeterListener listener = {});

// A meter from MIN to MAX (MAX above MIN), at MIN.
void Begin(const std::string& label, int64_t min, int64_t max);
// A count from 0 with no known end.
void BeginCount(const std::string& label);
// The meter's position (kept inside its range), or the count.
void Move(int64_t position);
int64_t Position();
bool Active();
// Takes the meter away and erases its line.
void End();

// Erases the drawn line, if any, so that other text can be written where it
// was; the meter stays and is drawn again at a later move.
void Clear();

}  // namespace cad::progress
