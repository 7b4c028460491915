#pragma once
// The threads a run of many independent curves uses (fits, classifications).
#include <algorithm>

#include "on_cores.h"

// All the threads a piece of work may use, at most 8, when PARALLEL (enough
// points to pay for the threads); else the calling thread alone.
inline unsigned FitThreads(bool parallel) { return parallel ? std::min(on_cores::Threads(), 8u) : 1u; }
